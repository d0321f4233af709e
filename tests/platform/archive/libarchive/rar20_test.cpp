// RAR 2.0's compression, decoded here: members made by the tests' encoder (rar20_encoder.h) in
// each of the method's forms, checked against the input and against what unar extracts; damaged
// and cut ones count as missing.
#include <cmath>
#include <gtest/gtest.h>

#include "platform/archive/libarchive/library_reader.h"
#include "platform/archive/libarchive/rar20_members.h"
#include "rar20_encoder.h"
#include "rar_builder.h"
#include "rar_reading.h"
#include "support/host_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using rartest::Read;

constexpr std::uint8_t Rar20 = 20;
constexpr std::uint8_t Normal = 0x33;

Bytes Text() {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "SUPER GAME v" + std::to_string(i % 7) + ".0 - the best game of " +
                std::to_string(1990 + i % 5) + "!  ab ab abab xyxyxy\r\n";
    // Far repeats, beyond the short and the near distances.
    const std::string far = text.substr(100, 300);
    text += std::string(9000, ' ').replace(0, 7, "PADDING") + far;
    return Bytes(text.begin(), text.end());
}

// Two channels of slowly changing samples, as 8-bit audio is.
Bytes Samples(unsigned channels) {
    Bytes out;
    for (int i = 0; i < 3000; ++i)
        for (unsigned c = 0; c < channels; ++c)
            out.push_back(static_cast<std::uint8_t>(128 + 90 * std::sin(i / (7.0 + 5 * c))));
    return out;
}

rartest::Member Packed(std::string name, Bytes bytes, Bytes packed, std::uint16_t flags = 0) {
    return {std::move(name), std::move(bytes), flags, Rar20, Normal, std::move(packed)};
}

TEST(Rar20, EachFormOfTheMethodDecodesAsUnarDecodesIt) {
    if (!HaveTool("unar")) std::cout << "unar is not installed: checked against the input only\n";
    rar20test::Used used;
    const Bytes text = Text();
    const struct {
        const char* what;
        Bytes bytes;
        Bytes packed;
    } cases[] = {
        {"LZ, every match form, tables sent twice", text, rar20test::Encoder().Lz(text, used)},
        {"multimedia, one channel", Samples(1), rar20test::Encoder().Audio(Samples(1), 1)},
        {"multimedia, two channels", Samples(2), rar20test::Encoder().Audio(Samples(2), 2)},
        {"multimedia, four channels", Samples(4), rar20test::Encoder().Audio(Samples(4), 4)},
    };
    EXPECT_GT(used.literals, 0);
    EXPECT_GT(used.repeats, 0);
    EXPECT_GT(used.old, 0);
    EXPECT_GT(used.shorts, 0);
    EXPECT_GT(used.longs, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes rar = rartest::Archive({Packed("FILE_ID.DIZ", c.bytes, c.packed)});
        rartest::ExpectReadsAs(rar, "FILE_ID.DIZ", c.bytes);
    }
}

TEST(Rar20, ASolidMemberGoesOnFromTheOneBefore) {
    const Bytes first = Text();
    Bytes both = first;
    const std::string second = "SUPER GAME v3.0 - the best game of 1992!  and more of it\r\n";
    both.insert(both.end(), second.begin(), second.end());
    rar20test::Encoder encoder;
    rar20test::Used used;
    const Bytes packedFirst = encoder.Lz(first, used);
    const Bytes packedSecond = encoder.Lz(both, used, first.size());
    const Bytes secondBytes(both.begin() + static_cast<std::ptrdiff_t>(first.size()), both.end());
    const Bytes rar = rartest::Archive({Packed("GAME.TXT", first, packedFirst),
                                        Packed("FILE_ID.DIZ", secondBytes, packedSecond, 0x10)});
    rartest::ExpectReadsAs(rar, "FILE_ID.DIZ", secondBytes);
    // A member passed on the way may be larger than any member taken, and reached into.
    {
        Bytes big;
        for (int i = 0; big.size() < (3u << 20); ++i) {
            const std::string line = "line of the big member, " + std::to_string(i % 50) + "\r\n";
            big.insert(big.end(), line.begin(), line.end());
        }
        Bytes all = big;
        all.insert(all.end(), secondBytes.begin(), secondBytes.end());
        rar20test::Encoder e;
        const Bytes p1 = e.Lz(big, used);
        const Bytes p2 = e.Lz(all, used, big.size());
        const Bytes large = rartest::Archive(
            {Packed("BIG.TXT", big, p1), Packed("FILE_ID.DIZ", secondBytes, p2, 0x10)});
        const archive::Extraction after = Read(large);
        EXPECT_EQ(after.outcome, ExtractOutcome::Extracted);
        EXPECT_TRUE(after.bytes == secondBytes);
    }
    // The members passed on the way count against the bomb cap, and their work against the
    // budget, which a spent one refuses at the first tables, of a single member too.
    const rartest::BytesAccess access(rar);
    WorkBudget ample;
    const auto capped =
        libarchive::ReadOlderRarMember(access, "FILE_ID.DIZ", ample, first.size() - 1);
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
    // Packed data far beyond what the member could need is refused before it is decoded, though
    // the stream in front of it is sound.
    Bytes padded = packedFirst;
    padded.resize(2 * first.size() + (1u << 20) + 1);
    EXPECT_EQ(Read(rartest::Archive({Packed("FILE_ID.DIZ", first, padded)})).outcome,
              ExtractOutcome::Corrupt);
    EXPECT_EQ(Read(rartest::Archive({Packed("FILE_ID.DIZ", first, packedFirst)})).outcome,
              ExtractOutcome::Extracted);
}

// Every cut of the packed data and a changed byte at many places: the member is missing (its CRC
// or its codes tell), never other bytes.
TEST(Rar20, ADamagedOrCutMemberCountsAsMissing) {
    rar20test::Used used;
    const Bytes text = Text();
    const Bytes samples = Samples(2);
    for (const auto& [bytes, packed] :
         {std::pair{text, rar20test::Encoder().Lz(text, used)},
          std::pair{samples, rar20test::Encoder().Audio(samples, 2)}}) {
        for (std::size_t cut = 0; cut + 8 < packed.size(); cut += 7) {
            const Bytes shorter(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut));
            const archive::Extraction found =
                Read(rartest::Archive({Packed("FILE_ID.DIZ", bytes, shorter)}));
            EXPECT_NE(found.outcome, ExtractOutcome::Extracted) << "cut at " << cut;
            EXPECT_TRUE(found.bytes.empty());
        }
        for (std::size_t at = 0; at + 8 < packed.size(); at += 13) {
            Bytes changed = packed;
            changed[at] ^= 0x5A;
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
    const Bytes encrypted =
        rartest::Archive({Packed("FILE_ID.DIZ", text, rar20test::Encoder().Lz(text, used), 0x04)});
    EXPECT_EQ(Read(encrypted).outcome, ExtractOutcome::Encrypted);
}

}  // namespace
