// RAR 2.9's PPMd blocks, decoded by the program's own decoder: every real PPMd member at hand
// (checked against its CRC and against unar), PPMd and LZ blocks one after the other in a real
// member, and streams of the tests' encoder for what real archives do not show (each escape code,
// blocks that go on with the model, solid members across both kinds of block), decoded by unar
// alike. Headers the format refuses, cut and crafted streams never come out as bytes.
#include <gtest/gtest.h>

#include "platform/archive/crc32.h"
#include "platform/archive/libarchive/rar20_members.h"
#include "platform/archive/libarchive/rar29_decoder.h"
#include "rar29_encoder.h"
#include "rar_builder.h"
#include "rar_reading.h"
#include "support/host_files.h"
#include "support/sample_data.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using rartest::Read;
using rartest::Unar;
using namespace rar29test;

const std::filesystem::path Archives =
    std::filesystem::path(TAVORIN_SOURCE_DIR) / "tests/platform/archive/libarchive/rar_archives";

constexpr std::uint8_t Best = 0x35;
rartest::Member Packed(std::string name, Bytes bytes, Bytes packed) {
    return rar29test::Packed(std::move(name), std::move(bytes), std::move(packed), Best);
}

// A fresh encoder's one-member archive of FILE_ID.DIZ packed from tokens, and the bytes the
// member holds.
struct OneMember {
    Bytes rar, bytes;
};
OneMember OneMemberOf(const std::vector<Token>& tokens) {
    Encoder encoder;
    Reference reference;
    reference.Apply(tokens);
    Bytes rar = rartest::Archive({Packed("FILE_ID.DIZ", reference.out, encoder.Member(tokens))});
    return {std::move(rar), std::move(reference.out)};
}

std::vector<PpmdToken> Literals(const Bytes& bytes) {
    std::vector<PpmdToken> tokens;
    for (std::uint8_t b : bytes) tokens.push_back(PpmdLiteral{b});
    return tokens;
}

// Every real member whose stream has PPMd blocks, by the program's own decoder (not left to the
// library): the first of a solid archive and those after it, whose blocks go on with the model.
TEST(Rar29Ppmd, EveryRealPpmdMemberDecodesAsUnarDecodesIt) {
    if (!std::filesystem::is_directory(Archives)) GTEST_SKIP() << Archives << " is absent";
    const struct {
        const char* file;
        const char* member;
        std::uint32_t crc;
    } cases[] = {
        {"test_read_format_rar_compress_best.rar", "LibarchiveAddingTest.html", 0x5e05a663},
        {"testfile.rar3.solid.cbr", "testfile.png", 0xafb0ac62},
        {"testfile.rar3.solid.cbr", "testfile.jpg", 0xda70b16c},
        {"unicode.rar", "\u0443\u0438\u0438\u043e\u043e\u0442\u0438\u0432\u043b.txt", 0x6751fc53},
        {"unicode.rar", "\U0001d400\U0001d401\U0001d401\U0001d402.txt", 0x6751fc53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.member);
        const Bytes rar = ReadFileBytes(Archives / c.file);
        WorkBudget budget;
        const std::optional<libarchive::Found> own =
            libarchive::ReadOlderRarMember(rartest::BytesAccess(rar), c.member, budget);
        ASSERT_TRUE(own.has_value());
        ASSERT_EQ(own->outcome, ExtractOutcome::Extracted);
        EXPECT_EQ(Crc32(own->bytes), c.crc);
        if (const auto unar = Unar(rar, c.member)) {
            EXPECT_TRUE(*unar == own->bytes);
        }
    }
}

// The PPMd members passed on the way count against the bomb cap, and their work against the
// budget: a spent one refuses the first block's header.
TEST(Rar29Ppmd, PassedPpmdMembersHaveTheBombCapAndTheBudget) {
    const auto file = Archives / "testfile.rar3.solid.cbr";
    if (!std::filesystem::is_regular_file(file)) GTEST_SKIP() << file << " is absent";
    const Bytes rar = ReadFileBytes(file);
    const rartest::BytesAccess access(rar);
    WorkBudget ample;
    EXPECT_EQ(libarchive::ReadOlderRarMember(access, "testfile.jpg", ample, 87)->outcome,
              ExtractOutcome::Extracted);
    EXPECT_EQ(libarchive::ReadOlderRarMember(access, "testfile.jpg", ample, 86)->outcome,
              ExtractOutcome::TooLarge);
    WorkBudget spent(std::chrono::nanoseconds(0));
    EXPECT_EQ(libarchive::ReadOlderRarMember(access, "testfile.jpg", spent)->outcome,
              ExtractOutcome::Corrupt);
}

// A real member of 241 MB whose PPMd block gives way to LZ ones (at 32 KiB): its first 8 MiB,
// decoded directly, are unar's.
TEST(Rar29Ppmd, PpmdAndLzBlocksOfARealMemberFollowOneAnother) {
    const auto file = Archives / "test_read_format_rar_ppmd_lzss_conversion.rar";
    if (!std::filesystem::is_regular_file(file)) GTEST_SKIP() << file << " is absent";
    if (!HaveTool("unar")) GTEST_SKIP() << "unar is not installed";
    const Bytes rar = ReadFileBytes(file);
    constexpr std::size_t At = 91, PackedSize = 176602, Prefix = 8 << 20;
    ASSERT_GE(rar.size(), At + PackedSize);
    rar29::Decoder decoder;
    const DecodeResult decoded =
        decoder.Decode(std::span(rar).subspan(At, PackedSize), Prefix, false);
    ASSERT_EQ(decoded.error, DecodeError::None);
    ScratchDir dir;
    WriteFileBytes(dir.Path() / "a.rar", rar);
    ASSERT_EQ(RunTool({"sh", "-c", "unar -q -o - a.rar | head -c 8388608 > ref"}, dir.Path()), 0);
    EXPECT_TRUE(ReadFileBytes(dir.Path() / "ref") == decoded.bytes);
}

// The range decoder never reads on past the member's data: bytes it took in from beyond the end
// may settle no symbol, so a stream cut short is damaged, never decoded from zeros. This
// member's last 12 bytes (the code that ends it, the coder's closing bytes) its own bytes do not
// need, the last of them taken in only after its last symbol: cut there it is still whole.
TEST(Rar29Ppmd, AStreamCutShortIsDamaged) {
    const auto file = Archives / "test_read_format_rar_compress_best.rar";
    if (!std::filesystem::is_regular_file(file)) GTEST_SKIP() << file << " is absent";
    const Bytes rar = ReadFileBytes(file);
    constexpr std::size_t At = 87, PackedSize = 5874, Size = 20111;
    const auto packed = std::span(rar).subspan(At, PackedSize);
    for (std::size_t cut = 1; cut <= 64; ++cut) {
        SCOPED_TRACE(cut);
        rar29::Decoder decoder;
        const DecodeResult decoded = decoder.Decode(packed.first(PackedSize - cut), Size, false);
        if (cut > 12) {
            EXPECT_NE(decoded.error, DecodeError::None);
        }
        if (decoded.error == DecodeError::None) {
            EXPECT_EQ(Crc32(decoded.bytes), 0x5e05a663u);
        }
    }
}

// One member through every code the escape byte brings, between LZ blocks: LZ, then PPMd with
// the escape byte as a literal, a match, a run and a new escape byte, back to LZ (whose matches
// reach into what PPMd wrote), then a block that goes on with the model.
TEST(Rar29Ppmd, EachEscapeCodeDecodesAsUnarDecodesIt) {
    const Bytes text = SampleText(6000, 3);
    std::vector<Token> tokens;
    for (std::uint8_t b : Bytes(text.begin(), text.begin() + 1000)) tokens.push_back(Literal{b});
    PpmdBlock first;
    first.order = 8;
    first.memoryMb = 2;
    first.tokens = Literals(Bytes(text.begin() + 1000, text.begin() + 4000));
    for (const PpmdToken& t :
         std::vector<PpmdToken>{PpmdLiteral{2}, PpmdMatch{40, 3500}, PpmdMatch{287, 2},
                                PpmdLiteral{'x'}, PpmdRun{4}, PpmdRun{259}, PpmdLiteral{2}})
        first.tokens.push_back(t);
    first.end = PpmdEnd::ToLz;
    tokens.push_back(first);
    for (const Token& t : std::vector<Token>{Long{30, 3000}, Literal{'!'}, Short{5}})
        tokens.push_back(t);
    PpmdBlock second;
    second.newModel = false;
    second.escape = 'e';
    second.tokens = Literals(Bytes(text.begin() + 4000, text.end()));
    second.tokens.push_back(PpmdLiteral{2});  // no longer the escape byte
    second.tokens.push_back(PpmdMatch{100, 5000});
    second.end = PpmdEnd::Member;
    tokens.push_back(second);
    const OneMember one = OneMemberOf(tokens);
    rartest::ExpectReadsAs(one.rar, "FILE_ID.DIZ", one.bytes);
}

// Solid members over both kinds of block: a PPMd member, one whose block goes on with its
// model, an LZ one reaching back into both, and a PPMd one with a model and an escape byte (a
// space, frequent in the text) of its own.
TEST(Rar29Ppmd, SolidMembersGoOnFromThePpmdModelAndWindow) {
    const Bytes text = SampleText(12000, 11);
    const auto slice = [&](std::size_t from, std::size_t to) {
        return Literals(Bytes(text.begin() + static_cast<std::ptrdiff_t>(from),
                              text.begin() + static_cast<std::ptrdiff_t>(to)));
    };
    PpmdBlock a;
    a.order = 4;
    a.tokens = slice(0, 5000);
    PpmdBlock b;
    b.newModel = false;
    b.tokens = slice(5000, 9000);
    b.tokens.push_back(PpmdMatch{50, 8000});
    const std::vector<Token> c = {Long{200, 7000}, Literal{'-'}, Long{20, 100}, EndFile{true}};
    PpmdBlock d;
    d.order = 64;
    d.escape = ' ';  // with a new model: its memory byte comes first, then the escape byte
    d.tokens = slice(9000, 12000);
    d.tokens.push_back(PpmdMatch{255, 11000});
    const std::vector<rartest::Member> members =
        SolidMembers({{"A.TXT", {a}}, {"B.TXT", {b}}, {"C.TXT", c}, {"FILE_ID.DIZ", {d}}}, Best);
    const Bytes rar = rartest::Archive(members);
    for (const rartest::Member& m : members) {
        SCOPED_TRACE(m.name);
        rartest::ExpectReadsAs(rar, m.name, m.bytes);
    }
}

// A model whose memory (1 MiB, the size byte 0) runs out many times over: it starts afresh
// exactly where unar's does.
TEST(Rar29Ppmd, AModelThatRunsOutOfMemoryRestartsWhereUnarsDoes) {
    if (!HaveTool("unar")) GTEST_SKIP() << "unar is not installed";
    PpmdBlock block;
    block.order = 16;
    block.memoryMb = 1;
    block.tokens = Literals(SampleNoise(200'000, 9));
    const OneMember one = OneMemberOf({block});
    rartest::ExpectReadsAs(one.rar, "FILE_ID.DIZ", one.bytes);
}

// What the format refuses, or the decoder cannot follow, counts as damaged: a first block that
// would go on with a model there is none of, an order of 1, a filter whose program is none of the
// archiver's, a match before the start, a code the escape byte has not.
TEST(Rar29Ppmd, BlocksTheFormatRefusesCountAsMissing) {
    const Bytes text = SampleText(300, 5);
    PpmdBlock noModel;
    noModel.newModel = false;
    noModel.tokens = Literals(text);
    PpmdBlock orderOne = noModel;
    orderOne.newModel = true;
    orderOne.order = 1;
    FilterRecord foreign = ForeignProgramFilter();
    PpmdBlock filter;
    filter.tokens = Literals(text);
    filter.tokens.insert(filter.tokens.begin() + 100,
                         PpmdFilter{foreign.flags, std::move(foreign.record)});
    PpmdBlock early;
    early.tokens = Literals(text);
    early.tokens.insert(early.tokens.begin() + 1, PpmdMatch{40, 3});
    PpmdBlock unknownCode;
    unknownCode.tokens = Literals(text);
    unknownCode.tokens.insert(unknownCode.tokens.begin() + 100, {PpmdRaw{2}, PpmdRaw{6}});
    const std::pair<const char*, PpmdBlock> cases[] = {{"no model", noModel},
                                                       {"order 1", orderOne},
                                                       {"unknown filter", filter},
                                                       {"match too far", early},
                                                       {"unknown code", unknownCode}};
    for (const auto& [what, block] : cases) {
        SCOPED_TRACE(what);
        const archive::Extraction found = Read(OneMemberOf({block}).rar);
        EXPECT_EQ(found.outcome, ExtractOutcome::Corrupt);
        EXPECT_TRUE(found.bytes.empty());
    }
}

// Crafted PPMd streams (other readers' fault reproducers, and a block of order 64 with 1 MiB)
// fed to the decoder: damaged, never bytes, with nothing read or written out of bounds.
TEST(Rar29Ppmd, CraftedStreamsAreDamaged) {
    if (!std::filesystem::is_directory(Archives)) GTEST_SKIP() << Archives << " is absent";
    const struct {
        const char* file;
        std::size_t at, packed, size;
    } cases[] = {
        {"test_read_format_rar_ppmd_use_after_free.rar", 95, 119, 1 << 20},
        {"test_read_format_rar_ppmd_use_after_free2.rar", 87, 119, 1 << 20},
        {"test_read_format_rar_invalid1.rar", 58, 5, 3},  // its data cut short by the file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes rar = ReadFileBytes(Archives / c.file);
        ASSERT_GE(rar.size(), c.at + c.packed);
        rar29::Decoder decoder;
        const DecodeResult decoded =
            decoder.Decode(std::span(rar).subspan(c.at, c.packed), c.size, false);
        EXPECT_NE(decoded.error, DecodeError::None);
        EXPECT_TRUE(decoded.bytes.empty());
    }
}

}  // namespace
