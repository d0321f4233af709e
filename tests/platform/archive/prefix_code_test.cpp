// The prefix codes LZH and RAR share: a complete code decodes every bit string, long codes
// included; an under-full one is taken only when asked for, and bits that begin none of its
// codes give NoSymbol without being consumed.
#include "platform/archive/prefix_code.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Bits written most significant first, as the codes are read.
std::vector<std::uint8_t> Pack(std::initializer_list<std::pair<std::uint32_t, unsigned>> codes) {
    std::vector<std::uint8_t> out;
    std::uint64_t acc = 0;
    unsigned count = 0;
    for (auto [code, length] : codes) {
        acc = acc << length | code;
        count += length;
        while (count >= 8) {
            out.push_back(static_cast<std::uint8_t>(acc >> (count - 8)));
            count -= 8;
        }
    }
    if (count > 0) out.push_back(static_cast<std::uint8_t>(acc << (8 - count)));
    return out;
}

TEST(PrefixCode, DecodesShortAndLongCodesOfACompleteCode) {
    // Lengths 1, 2, ..., 15, 16, 16: canonical codes 0, 10, 110, ..., 1...10 and 1...11.
    std::array<std::uint8_t, 17> lengths{};
    for (unsigned i = 0; i < 16; ++i) lengths[i] = static_cast<std::uint8_t>(i + 1);
    lengths[16] = 16;
    PrefixCode code;
    ASSERT_TRUE(code.Build(lengths));
    const auto bits = Pack(
        {{0b0, 1}, {0b10, 2}, {0x3FE, 10}, {0x7FE, 11}, {0xFFFF, 16}, {0xFFFE, 16}, {0b110, 3}});
    MsbBitReader reader(bits);
    for (unsigned expected : {0u, 1u, 9u, 10u, 16u, 15u, 2u})
        EXPECT_EQ(code.Decode(reader), expected);
    EXPECT_FALSE(reader.Overrun());
}

TEST(PrefixCode, AnUnderFullCodeIsTakenOnlyWhenAllowed) {
    // Symbols 0 and 1 with codes 0 and 10; 11... begins no code.
    const std::uint8_t lengths[] = {1, 2, 0};
    PrefixCode code;
    EXPECT_FALSE(code.Build(lengths));
    ASSERT_TRUE(code.Build(lengths, PrefixCode::Fill::UnderFull));
    const auto bits = Pack({{0b10, 2}, {0b0, 1}, {0b11, 2}});
    MsbBitReader reader(bits);
    EXPECT_EQ(code.Decode(reader), 1u);
    EXPECT_EQ(code.Decode(reader), 0u);
    EXPECT_EQ(code.Decode(reader), PrefixCode::NoSymbol);
    EXPECT_EQ(reader.Read(2), 0b11u);  // nothing was consumed

    // The same beyond the direct-lookup bits: 13 codes of lengths 1 to 13, the rest unused.
    std::array<std::uint8_t, 13> deep{};
    for (unsigned i = 0; i < deep.size(); ++i) deep[i] = static_cast<std::uint8_t>(i + 1);
    ASSERT_TRUE(code.Build(deep, PrefixCode::Fill::UnderFull));
    const auto deepBits = Pack({{0x1FFE, 13}, {0x1FFF, 13}});
    MsbBitReader deepReader(deepBits);
    EXPECT_EQ(code.Decode(deepReader), 12u);
    EXPECT_EQ(code.Decode(deepReader), PrefixCode::NoSymbol);
}

TEST(PrefixCode, AnOverfullCodeIsRefusedEitherWay) {
    const std::uint8_t lengths[] = {1, 1, 1};
    PrefixCode code;
    EXPECT_FALSE(code.Build(lengths));
    EXPECT_FALSE(code.Build(lengths, PrefixCode::Fill::UnderFull));
}

}  // namespace
