// The one bit reader in both orders: the same bytes read as each format reads them, and the
// end of the input, where missing bits read as zero and only consuming them is an overrun.
#include "platform/archive/bit_reader.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// 1011 0100 0000 1111
const Bytes TwoBytes = {0xB4, 0x0F};

TEST(BitReader, EachOrderTakesTheBitsFromItsEnd) {
    LsbBitReader low(TwoBytes);
    EXPECT_EQ(low.Peek(3), 0b100u);
    EXPECT_EQ(low.Read(3), 0b100u);
    EXPECT_EQ(low.Read(5), 0b10110u);
    EXPECT_EQ(low.Read(8), 0x0Fu);

    MsbBitReader high(TwoBytes);
    EXPECT_EQ(high.Peek(0), 0u);
    EXPECT_EQ(high.Peek(3), 0b101u);
    EXPECT_EQ(high.Read(3), 0b101u);
    EXPECT_EQ(high.Read(5), 0b10100u);
    EXPECT_EQ(high.Read(8), 0x0Fu);
    EXPECT_FALSE(low.Overrun() || high.Overrun());
}

TEST(BitReader, BitsPastTheEndReadAsZeroAndOverrun) {
    const Bytes ones = {0xFF};
    LsbBitReader low(ones);
    MsbBitReader high(ones);
    EXPECT_EQ(low.Peek(12), 0x0FFu);
    EXPECT_EQ(high.Peek(12), 0xFF0u);
    EXPECT_FALSE(low.Overrun() || high.Overrun());  // looking ahead is no overrun
    EXPECT_EQ(low.Read(12), 0x0FFu);
    EXPECT_EQ(high.Read(12), 0xFF0u);
    EXPECT_TRUE(low.Overrun());
    EXPECT_TRUE(high.Overrun());
    EXPECT_EQ(low.Read(8), 0u);
    EXPECT_EQ(high.Read(8), 0u);
    EXPECT_EQ(low.BitsLeft(), 0u);
    EXPECT_EQ(high.BitsLeft(), 0u);

    MsbBitReader exact(ones);
    exact.Skip(3);
    EXPECT_EQ(exact.Read(5), 0b11111u);
    EXPECT_FALSE(exact.Overrun());  // every bit taken, none past the end
}

TEST(BitReader, StoredBytesAfterAlignment) {
    const Bytes stored = {0x05, 'h', 'i', '!'};
    LsbBitReader reader(stored);
    EXPECT_EQ(reader.Read(3), 0b101u);
    reader.AlignToByte();
    EXPECT_EQ(reader.BitsLeft(), 24u);
    std::uint8_t out[3] = {};
    ASSERT_TRUE(reader.ReadBytes(2, out));
    EXPECT_EQ(out[0], 'h');
    EXPECT_EQ(out[1], 'i');
    EXPECT_FALSE(reader.ReadBytes(2, out));
    EXPECT_TRUE(reader.Overrun());
}

}  // namespace
