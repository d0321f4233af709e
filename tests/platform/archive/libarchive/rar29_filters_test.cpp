// RAR 2.9's standard filters, each against data worked out by hand or by the filter's forward
// transform written here from the format's description (the real archives at hand use the x86
// filter only: rar29_test.cpp and rar_archives_test.cpp decode them).
#include "platform/archive/libarchive/rar29_filters.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using rar29::FilterKind;
using rar29::FilterRegisters;
using rar29::RunFilter;

Bytes Le32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(Rar29Filters, X86CallsAndJumpsAreMadeRelativeAgain) {
    FilterRegisters r{};
    r[6] = 0x100;  // the block's place in the member
    // At 0 a CALL to absolute 0x1000 (the operand's place is 0x101): relative 0x1000 - 0x101.
    // At 5 a CALL whose operand is negative but not below -place: taken back into the 16 MiB.
    // At 10 a negative operand below -place, and at 15 one at 16 MiB or more: left alone.
    // At 20 a JMP: only E8E9 turns it. The E8 inside an operand (at 2) is not an opcode.
    const Bytes in = Cat({{0xE8},
                          Le32(0x00E81000),
                          {0xE8},
                          Le32(0xFFFFFF00),
                          {0xE8},
                          Le32(0xFFFF0000),
                          {0xE8},
                          Le32(0x01000000),
                          {0xE9},
                          Le32(0x2000),
                          {0x90, 0x90, 0x90, 0x90}});
    const auto e8 = RunFilter(FilterKind::E8, r, in);
    ASSERT_TRUE(e8);
    const Bytes expected = Cat({{0xE8},
                                Le32(0x00E81000 - 0x101),
                                {0xE8},
                                Le32(0x00FFFF00),
                                {0xE8},
                                Le32(0xFFFF0000),
                                {0xE8},
                                Le32(0x01000000),
                                {0xE9},
                                Le32(0x2000),
                                {0x90, 0x90, 0x90, 0x90}});
    EXPECT_EQ(*e8, expected);
    Bytes withJump = expected;
    const Bytes jump = Le32(0x2000 - (0x100 + 21));
    std::copy(jump.begin(), jump.end(), withJump.begin() + 21);
    EXPECT_EQ(*RunFilter(FilterKind::E8E9, r, in), withJump);
}

TEST(Rar29Filters, DeltaSumsEachChannelAndInterleavesThem) {
    Bytes original;
    for (int i = 0; i < 300; ++i) original.push_back(static_cast<std::uint8_t>(i * i / 7 + i % 3));
    for (std::uint32_t channels : {1u, 3u, 4u}) {
        // Forward: each channel's bytes in turn, as differences from the one before.
        Bytes coded;
        for (std::uint32_t c = 0; c < channels; ++c) {
            std::uint8_t last = 0;
            for (std::size_t i = c; i < original.size(); i += channels) {
                coded.push_back(static_cast<std::uint8_t>(last - original[i]));
                last = original[i];
            }
        }
        FilterRegisters r{};
        r[0] = channels;
        EXPECT_EQ(*RunFilter(FilterKind::Delta, r, coded), original) << channels;
    }
}

TEST(Rar29Filters, RgbUndoesThePaethPredictionAndTheGreenDifference) {
    const std::uint32_t width = 3 * 7;  // bytes per row of 7 pixels
    Bytes original;
    for (std::uint32_t i = 0; i < width * 5 + 4; ++i)
        original.push_back(static_cast<std::uint8_t>(i * 13 % 251 + (i % 3) * 40));
    for (std::uint32_t redAt : {0u, 1u, 2u}) {
        // Forward: green taken from red and blue, then each byte as the error of the predictor
        // over its left, upper and upper-left neighbours of the same channel.
        Bytes planes = original;
        for (std::size_t i = redAt; i + 2 < planes.size(); i += 3) {
            planes[i] = static_cast<std::uint8_t>(planes[i] - planes[i + 1]);
            planes[i + 2] = static_cast<std::uint8_t>(planes[i + 2] - planes[i + 1]);
        }
        Bytes coded;
        for (std::size_t c = 0; c < 3; ++c) {
            for (std::size_t i = c; i < planes.size(); i += 3) {
                const int left = i >= 3 ? planes[i - 3] : 0;
                int predicted = left;
                if (i >= width + 3) {
                    const int up = planes[i - width], upLeft = planes[i - width - 3];
                    const int guess = left + up - upLeft;
                    const int pa = std::abs(guess - left), pb = std::abs(guess - up),
                              pc = std::abs(guess - upLeft);
                    predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
                }
                coded.push_back(static_cast<std::uint8_t>(predicted - planes[i]));
            }
        }
        FilterRegisters r{};
        r[0] = width + 3;
        r[1] = redAt;
        EXPECT_EQ(*RunFilter(FilterKind::Rgb, r, coded), original) << redAt;
    }
}

TEST(Rar29Filters, AudioPredictsFromTheChannelsLastByte) {
    // Until the weights first adapt (after 32 bytes of a channel) each byte is the last one less
    // its code. Two channels, each its 32 codes one after the other.
    Bytes coded;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 32; ++i)
            coded.push_back(static_cast<std::uint8_t>(c == 0 ? 3 : 256 - i));
    Bytes expected(64);
    std::uint8_t left = 0, right = 0;
    for (std::size_t i = 0; i < 32; ++i) {
        expected[2 * i] = left = static_cast<std::uint8_t>(left - 3);
        expected[2 * i + 1] = right = static_cast<std::uint8_t>(right + i);
    }
    FilterRegisters r{};
    r[0] = 2;
    EXPECT_EQ(*RunFilter(FilterKind::Audio, r, coded), expected);
}

TEST(Rar29Filters, ItaniumBranchTargetsAreMadeRelativeToTheirBundle) {
    // Bundle template 0x10: only slot 2 may branch. Its opcode (4 bits at 124) is 5 and its
    // target (20 bits at 100) 0x12345; the block is the member's third bundle on (place 0x20).
    const auto setBits = [](Bytes& bytes, unsigned at, unsigned count, std::uint32_t value) {
        for (unsigned k = 0; k < count; ++k) {
            const auto bit = static_cast<std::uint8_t>(1u << ((at + k) % 8));
            if ((value >> k) & 1) {
                bytes[(at + k) / 8] |= bit;
            } else {
                bytes[(at + k) / 8] &= static_cast<std::uint8_t>(~bit);
            }
        }
    };
    Bytes in(32, 0);
    in[0] = 0x10;
    setBits(in, 124, 4, 5);
    setBits(in, 100, 20, 0x12345);
    Bytes expected = in;
    setBits(expected, 100, 20, 0x12345 - 2);
    FilterRegisters r{};
    r[6] = 0x20;
    EXPECT_EQ(*RunFilter(FilterKind::Itanium, r, in), expected);
}

TEST(Rar29Filters, ParametersTheBlockCannotHaveAreRefused) {
    const Bytes block(64, 1);
    const struct {
        FilterKind kind;
        std::uint32_t r0, r1;
        std::size_t size;
    } cases[] = {
        {FilterKind::Delta, 0, 0, 64},   {FilterKind::Delta, 1025, 0, 64},
        {FilterKind::Rgb, 2, 0, 64},     {FilterKind::Rgb, 68, 0, 64},
        {FilterKind::Rgb, 9, 3, 64},     {FilterKind::Audio, 0, 0, 64},
        {FilterKind::Audio, 129, 0, 64}, {FilterKind::E8, 0, 0, 3},
        {FilterKind::Itanium, 0, 0, 20},
    };
    for (const auto& c : cases) {
        FilterRegisters r{};
        r[0] = c.r0;
        r[1] = c.r1;
        EXPECT_FALSE(RunFilter(c.kind, r, std::span(block).first(c.size)))
            << static_cast<int>(c.kind) << " " << c.r0;
    }
    EXPECT_FALSE(rar29::RecogniseFilter(Bytes{0x01, 0x02, 0x03}));        // check byte wrong
    EXPECT_FALSE(rar29::RecogniseFilter(Bytes{0x01, 0x02, 0x03, 0x00}));  // no known program
}

}  // namespace
