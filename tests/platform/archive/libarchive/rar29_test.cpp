// RAR 2.9's LZ compression, decoded here: streams made by the tests' encoder (rar29_encoder.h) in
// each of the method's forms, solid members one after another, a filter the decoder does not know;
// each checked against the tokens' bytes and against what unar extracts. Damaged and cut real
// members never come out as bytes.
#include <gtest/gtest.h>

#include "platform/archive/crc32.h"
#include "platform/archive/libarchive/library_reader.h"
#include "platform/archive/libarchive/rar29_decoder.h"
#include "rar29_encoder.h"
#include "rar_builder.h"
#include "rar_reading.h"
#include "support/host_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using rartest::Read;
using rartest::Unar;
using namespace rar29test;

constexpr std::uint8_t Normal = 0x33;
rartest::Member Packed(std::string name, Bytes bytes, Bytes packed) {
    return rar29test::Packed(std::move(name), std::move(bytes), std::move(packed), Normal);
}

// Text of 9 KiB as literals, so that matches can reach past 0x2000.
std::vector<Token> Literals() {
    std::vector<Token> tokens;
    std::uint32_t seed = 7;
    for (int i = 0; i < 9000; ++i) {
        seed = seed * 1103515245 + 12345;
        tokens.push_back(Literal{static_cast<std::uint8_t>('a' + (seed >> 16) % 26)});
    }
    return tokens;
}

std::vector<Token> EveryForm() {
    std::vector<Token> t = Literals();
    const std::vector<Token> more = {
        // Low bits by their code, lengths one and two longer at 0x2000 and 0x40000.
        Long{5, 3},
        Long{20, 100},
        Long{9, 0x2100},
        Long{40, 8000},
        Long{4, 4000},
        // The same low bits again, and so (unsent) for the next 15 distances that have them.
        Long{4, 4000, true},
        Long{6, 1200},
        Long{4, 0x2010},
        Old{0, 7},
        Old{3, 5},
        Old{2, 30},
        RepeatLast{},
        Short{1},
        Short{200},
        Long{3, 16},
        // New tables: the low bits to repeat are 0 again.
        NewTables{},
        Long{5, 4001, true},
        Long{250, 4993},
        Long{11, 49},
        Old{1, 2},
        RepeatLast{},
        Literal{'!'},
        EndFile{false},
    };
    t.insert(t.end(), more.begin(), more.end());
    return t;
}

TEST(Rar29, EachFormOfTheMethodDecodesAsUnarDecodesIt) {
    if (!HaveTool("unar")) std::cout << "unar is not installed: checked against the tokens only\n";
    const std::vector<Token> tokens = EveryForm();
    Encoder encoder;
    Reference reference;
    reference.Apply(tokens);
    const Bytes rar =
        rartest::Archive({Packed("FILE_ID.DIZ", reference.out, encoder.Member(tokens))});
    const archive::Extraction found = Read(rar);
    ASSERT_EQ(found.outcome, ExtractOutcome::Extracted);
    EXPECT_TRUE(found.bytes == reference.out);
    EXPECT_EQ(found.method, "RAR");
    if (const auto unar = Unar(rar, "FILE_ID.DIZ")) {
        EXPECT_TRUE(*unar == reference.out);
    }
}

// Three solid members, each ending with the mark that says a member ends, as the archiver ends
// them (readers such as unar go on to the next member's data only there): the first saying the
// next brings new tables, the second not; the third reaches back into the first.
TEST(Rar29, SolidMembersGoOnFromTheOnesBefore) {
    const std::vector<Token> first = Literals();
    const std::vector<Token> second = {Long{50, 9000}, Literal{'x'}, Short{3}, EndFile{false}};
    const std::vector<Token> third = {Long{30, 8000}, Old{1, 4}, EndFile{false}};
    std::vector<Token> firstEnded = first;
    firstEnded.push_back(EndFile{true});
    const std::vector<rartest::Member> members =
        SolidMembers({{"A.TXT", firstEnded}, {"B.TXT", second}, {"FILE_ID.DIZ", third}}, Normal);
    const Bytes rar = rartest::Archive(members);
    for (const rartest::Member& m : members) {
        SCOPED_TRACE(m.name);
        const archive::Extraction found = Read(rar, m.name);
        ASSERT_EQ(found.outcome, ExtractOutcome::Extracted);
        EXPECT_TRUE(found.bytes == m.bytes);
        if (const auto unar = Unar(rar, m.name)) {
            EXPECT_TRUE(*unar == m.bytes);
        }
    }
}

TEST(Rar29, AFilterOfAProgramNotKnownLeavesTheMemberUndecoded) {
    std::vector<Token> tokens = Literals();
    tokens.insert(tokens.begin(), ForeignProgramFilter());
    Reference reference;
    reference.Apply(tokens);
    Encoder encoder;
    const Bytes rar =
        rartest::Archive({Packed("FILE_ID.DIZ", reference.out, encoder.Member(tokens))});
    const archive::Extraction found = Read(rar);
    EXPECT_EQ(found.outcome, ExtractOutcome::Corrupt);
    EXPECT_TRUE(found.bytes.empty());
}

// A real member 20 MB long in many LZ blocks: beyond what a description may be, so decoded here
// directly, and checked against the archive's CRC.
TEST(Rar29, ALongMemberOfManyBlocksDecodesWhole) {
    const auto file = std::filesystem::path(TAVORIN_SOURCE_DIR) /
                      "tests/platform/archive/libarchive/rar_archives/"
                      "test_read_format_rar_multi_lzss_blocks.rar";
    if (!std::filesystem::is_regular_file(file)) GTEST_SKIP() << file << " is absent";
    const Bytes rar = ReadFileBytes(file);
    // The member's packed data as its header places it.
    constexpr std::size_t At = 88, Packed = 19747, Size = 20131111;
    ASSERT_GE(rar.size(), At + Packed);
    rar29::Decoder decoder;
    const DecodeResult decoded = decoder.Decode(std::span(rar).subspan(At, Packed), Size, false);
    ASSERT_EQ(decoded.error, DecodeError::None);
    EXPECT_EQ(Crc32(decoded.bytes), 0x6BA21570u);
}

// Every cut of real LZ and PPMd members and a changed byte at many places: counted as missing or,
// where the change leaves the stream sound, the member's own bytes; never anything else.
TEST(Rar29, ADamagedOrCutMemberCountsAsMissing) {
    const auto dir = std::filesystem::path(TAVORIN_SOURCE_DIR) /
                     "tests/platform/archive/libarchive/rar_archives";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << dir << " is absent";
    const struct {
        const char* file;
        const char* member;
        std::size_t from, to;  // the packed data of the member or of those before it
    } cases[] = {
        {"seektest.rar", "stest1.txt", 64, 64 + 90},
        {"test_read_format_rar3_lowdist_reset.rar", "lowdist-reset.bin", 69, 69 + 490},
        {"rar3-solid.rar", "stest2.txt", 64, 214},
        {"test_read_format_rar_filter.rar", "bsdcat.exe", 62, 62 + 3000},
        // PPMd: a first member, and a solid one whose block goes on with its model.
        {"test_read_format_rar_compress_best.rar", "LibarchiveAddingTest.html", 87, 87 + 700},
        {"testfile.rar3.solid.cbr", "testfile.jpg", 64, 192 + 182},
        {"unicode.rar", "\U0001d400\U0001d401\U0001d401\U0001d402.txt", 74, 143 + 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes rar = ReadFileBytes(dir / c.file);
        const Bytes good = Read(rar, c.member).bytes;
        ASSERT_FALSE(good.empty());
        for (std::size_t at = c.from; at < c.to && at < rar.size(); at += 1) {
            Bytes damaged = rar;
            damaged[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
            const archive::Extraction found = Read(damaged, c.member);
            if (found.outcome == ExtractOutcome::Extracted) {
                EXPECT_TRUE(found.bytes == good) << at;
            }
            Bytes cut(rar.begin(), rar.begin() + static_cast<std::ptrdiff_t>(at));
            EXPECT_NE(Read(cut, c.member).outcome, ExtractOutcome::Extracted) << at;
        }
    }
}

}  // namespace
