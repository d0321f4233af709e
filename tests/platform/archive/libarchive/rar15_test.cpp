// RAR 1.5's compression, decoded here: every member of a real archive RAR 1.5 made, checked against
// the CRC-32 its header records and against unar; members made by the tests' encoder
// (rar15_encoder.h) in each of the method's forms, checked against the input and against unar;
// solid archives; damaged and cut members count as missing.
#include <gtest/gtest.h>

#include "platform/archive/crc32.h"
#include "platform/archive/libarchive/library_reader.h"
#include "platform/archive/libarchive/rar15_decoder.h"
#include "platform/archive/libarchive/rar20_members.h"
#include "platform/archive/libarchive/rar_headers.h"
#include "rar15_encoder.h"
#include "rar_builder.h"
#include "rar_reading.h"
#include "support/host_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using rartest::Read;

const std::filesystem::path Archives =
    std::filesystem::path(TAVORIN_SOURCE_DIR) / "tests/platform/archive/libarchive/rar_archives";

constexpr std::uint8_t Normal = 0x33;
constexpr std::uint16_t SolidArchive = 0x08;

Bytes Noise(std::size_t n, std::uint32_t seed) {
    Bytes out;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245 + 12345;
        out.push_back(static_cast<std::uint8_t>(seed >> 16));
    }
    return out;
}

void Append(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

// Text, a pattern of equal matches, noise (long runs of literals), a long run of one byte and a
// copy of the first bytes 40,000 bytes on.
Bytes Sample() {
    const Bytes unique = Noise(300, 7);
    Bytes out = unique;
    for (int i = 0; i < 40; ++i)
        Append(out, "SUPER GAME v" + std::to_string(i % 7) + ".0 - the best game of " +
                        std::to_string(1990 + i % 5) + "!  ab ab abab xyxyxy\r\n");
    for (int k = 0; k < 30; ++k)
        Append(out, "abcd" + std::string(1, static_cast<char>('0' + k % 10)));
    // Noise, now and then repeating three bytes of itself.
    Bytes noise = Noise(6000, 11);
    for (std::size_t i = 300; i + 3 < noise.size(); i += 150)
        std::copy_n(noise.begin() + static_cast<std::ptrdiff_t>(i - 100), 3,
                    noise.begin() + static_cast<std::ptrdiff_t>(i));
    out.insert(out.end(), noise.begin(), noise.end());
    // Words of a small vocabulary (near matches of 5 to 10 bytes) and four letters at random
    // (short matches, one flag byte again and again).
    const char* const words[] = {"joystick ",  "modem ", "sysop ", "upload ",
                                 "shareware ", "baud ",  "doors ", "echomail "};
    const Bytes picks = Noise(3000, 5);
    for (std::size_t i = 0; i < 400; ++i) Append(out, words[picks[i] % 8]);
    for (std::uint8_t b : Noise(8000, 9)) out.push_back(static_cast<std::uint8_t>("ACGT"[b % 4]));
    Append(out, std::string(9000, ' ').replace(0, 7, "PADDING"));
    for (int i = 0; out.size() < 40000 - 60; ++i)
        Append(out, "line " + std::to_string(i % 90) + " of the filler, more or less\r\n");
    out.resize(40000, '.');
    out.insert(out.end(), unique.begin(), unique.end());
    for (int i = 0; i < 20; ++i) Append(out, "and the end " + std::to_string(i % 3) + "\r\n");
    return out;
}

rartest::Member Packed(std::string name, Bytes bytes, Bytes packed) {
    return {std::move(name), std::move(bytes), 0, 15, Normal, std::move(packed)};
}

// The file headers of a RAR 1.5 archive, its folders' left out.
using Header = libarchive::Rar4Member;
std::vector<Header> Headers(const Bytes& rar) {
    std::vector<Header> files = libarchive::Rar4Members(rartest::BytesAccess(rar));
    std::erase_if(files, [](const Header& h) { return h.IsDirectory(); });
    return files;
}

Bytes PackedOf(const Bytes& rar, const Header& h) {
    return Bytes(rar.begin() + static_cast<std::ptrdiff_t>(h.dataAt),
                 rar.begin() + static_cast<std::ptrdiff_t>(h.dataAt + h.packed));
}

// Rar15.rar (RAR 1.5, from SharpCompress's tests): a program, a picture and a text, in folders.
TEST(Rar15, EachMemberOfARealArchiveMatchesItsCrcAndUnar) {
    if (!std::filesystem::is_directory(Archives)) GTEST_SKIP() << Archives << " is absent";
    const Bytes rar = ReadFileBytes(Archives / "Rar15.rar");
    const std::vector<Header> headers = Headers(rar);
    ASSERT_EQ(headers.size(), 3u);
    std::optional<ScratchDir> dir;
    if (HaveTool("unar")) {
        dir.emplace();
        WriteFileBytes(dir->Path() / "a.rar", rar);
        RunTool({"unar", "-q", "-D", "-o", "ref", "a.rar"}, dir->Path());
    } else {
        std::cout << "unar is not installed: members checked by their CRC only\n";
    }
    for (const Header& h : headers) {
        SCOPED_TRACE(h.name);
        EXPECT_EQ(h.version, 15);
        const DecodeResult decoded = rar15::Decoder().Decode(PackedOf(rar, h), h.size, false);
        ASSERT_EQ(decoded.error, DecodeError::None);
        EXPECT_EQ(Crc32(decoded.bytes), h.crc);
        if (dir) {
            std::string path = h.name;
            std::replace(path.begin(), path.end(), '\\', '/');
            EXPECT_TRUE(decoded.bytes == ReadFileBytes(dir->Path() / "ref" / path));
        }
    }
    const archive::Extraction text = Read(rar, "tect.txt");
    EXPECT_EQ(text.outcome, ExtractOutcome::Extracted);
    EXPECT_EQ(text.method, "RAR 1.5");
}

TEST(Rar15, EachFormOfTheMethodDecodesAsUnarDecodesIt) {
    if (!HaveTool("unar")) std::cout << "unar is not installed: checked against the input only\n";
    rar15test::Used used;
    const Bytes sample = Sample();
    const Bytes packedSample = rar15test::Encoder().Pack(sample, used);
    EXPECT_GT(used.literals, 0);
    EXPECT_GT(used.runLiterals, 0);
    EXPECT_GT(used.runMatches, 0);
    EXPECT_GT(used.runEnds, 0);
    EXPECT_GT(used.nears, 0);
    EXPECT_GT(used.longs, 0);
    EXPECT_GT(used.repeats, 0);
    EXPECT_GT(used.thirdRepeats, 0);
    EXPECT_GT(used.olds, 0);
    EXPECT_GT(used.fars, 0);
    EXPECT_GT(used.toggles, 2);
    EXPECT_GT(used.secondForms, 0);
    EXPECT_GT(used.wideLongDistance, 0);
    EXPECT_GT(used.rescales, 0u);
    rar15test::Used other;
    const struct {
        const char* what;
        Bytes bytes;
        Bytes packed;
    } cases[] = {
        {"text, noise and runs: every form, the lists rebuilt", sample, packedSample},
        {"noise", Noise(3000, 3), rar15test::Encoder().Pack(Noise(3000, 3), other)},
        {"one byte", Bytes{'x'}, rar15test::Encoder().Pack(Bytes{'x'}, other)},
        {"one byte again and again", Bytes(5000, 'A'),
         rar15test::Encoder().Pack(Bytes(5000, 'A'), other)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes rar = rartest::Archive({Packed("FILE_ID.DIZ", c.bytes, c.packed)});
        rartest::ExpectReadsAs(rar, "FILE_ID.DIZ", c.bytes);
    }
}

// RAR 1.5 marks no member solid: the archive's flag makes each go on from the one before.
TEST(Rar15, ASolidMemberGoesOnFromTheOneBefore) {
    const Bytes first = Sample();
    Bytes both = first;
    Append(both, "SUPER GAME v3.0 - the best game of 1992!  and more of it\r\n");
    const Bytes second(both.begin() + static_cast<std::ptrdiff_t>(first.size()), both.end());
    rar15test::Encoder encoder;
    rar15test::Used used;
    const Bytes packedFirst = encoder.Pack(first, used);
    const Bytes packedSecond = encoder.Pack(both, used, first.size());
    const Bytes rar = rartest::Archive(
        {Packed("GAME.TXT", first, packedFirst), Packed("FILE_ID.DIZ", second, packedSecond)},
        SolidArchive);
    rartest::ExpectReadsAs(rar, "FILE_ID.DIZ", second);
    // Without the archive's flag the second member starts afresh, and its matches reach nothing.
    const Bytes notSolid = rartest::Archive(
        {Packed("GAME.TXT", first, packedFirst), Packed("FILE_ID.DIZ", second, packedSecond)});
    EXPECT_NE(Read(notSolid).outcome, ExtractOutcome::Extracted);
    // The members passed on the way count against the bomb cap, and their work against the
    // budget, which a spent one refuses at once, of a single member too.
    const rartest::BytesAccess access(rar);
    WorkBudget budget;
    const auto capped =
        libarchive::ReadOlderRarMember(access, "FILE_ID.DIZ", budget, first.size() - 1);
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->outcome, ExtractOutcome::TooLarge);
    WorkBudget spent(std::chrono::nanoseconds(0));
    const Bytes single = rartest::Archive({Packed("FILE_ID.DIZ", first, packedFirst)});
    for (const Bytes* archive : {&rar, &single}) {
        const rartest::BytesAccess each(*archive);
        const auto stopped = libarchive::ReadOlderRarMember(each, "FILE_ID.DIZ", spent);
        ASSERT_TRUE(stopped);
        EXPECT_EQ(stopped->outcome, ExtractOutcome::Corrupt);
    }
}

// Every cut of the packed data and a changed byte at many places, in a real member and in one of
// the encoder's: the member is missing (its CRC or its codes tell), never other bytes.
TEST(Rar15, ADamagedOrCutMemberCountsAsMissing) {
    std::vector<std::pair<Bytes, Bytes>> members;  // bytes, packed
    rar15test::Used used;
    const Bytes sample = Sample();
    const Bytes small(sample.begin(), sample.begin() + 6000);
    members.emplace_back(small, rar15test::Encoder().Pack(small, used));
    if (std::filesystem::is_directory(Archives)) {
        const Bytes rar = ReadFileBytes(Archives / "Rar15.rar");
        const Header text = Headers(rar).back();
        const DecodeResult decoded = rar15::Decoder().Decode(PackedOf(rar, text), text.size, false);
        members.emplace_back(decoded.bytes, PackedOf(rar, text));
    }
    for (const auto& [bytes, packed] : members) {
        for (std::size_t cut = 0; cut < packed.size(); ++cut) {
            const Bytes shorter(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut));
            const archive::Extraction found =
                Read(rartest::Archive({Packed("FILE_ID.DIZ", bytes, shorter)}));
            // RAR's own encoder may end with a byte the decoder never needs.
            if (found.outcome == ExtractOutcome::Extracted) {
                EXPECT_TRUE(found.bytes == bytes) << "cut at " << cut;
            } else {
                EXPECT_TRUE(found.bytes.empty());
            }
        }
        for (std::size_t at = 0; at < packed.size(); at += 5) {
            Bytes changed = packed;
            changed[at] ^= static_cast<std::uint8_t>(0x5A + at);
            const archive::Extraction found =
                Read(rartest::Archive({Packed("FILE_ID.DIZ", bytes, changed)}));
            if (found.outcome == ExtractOutcome::Extracted) {
                EXPECT_TRUE(found.bytes == bytes) << "changed at " << at;
            } else {
                EXPECT_TRUE(found.bytes.empty());
            }
        }
    }
    // An encrypted member is one, whatever its data.
    rartest::Member encrypted = Packed("FILE_ID.DIZ", small, members[0].second);
    encrypted.flags = 0x04;
    EXPECT_EQ(Read(rartest::Archive({encrypted})).outcome, ExtractOutcome::Encrypted);
}

}  // namespace
