// The table-driven CRC-32 against a bit-at-a-time reference, at every length and alignment the
// eight-byte steps and the tail loop can meet.
#include "platform/archive/crc32.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace {

std::uint32_t BitwiseCrc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0) {
    // A finished CRC is stored inverted. Inverting it again restores the running state, so a
    // previous result can be passed in to continue; the default 0 becomes all ones.
    crc = ~crc;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        // Bits leave at the low end, so the polynomial is in its reflected form.
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

std::span<const std::uint8_t> Span(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Crc32, KnownValues) {
    EXPECT_EQ(Crc32({}), 0u);
    EXPECT_EQ(Crc32(Span("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32(Span("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
}

TEST(Crc32, EveryLengthAndAlignmentMatchesTheBitwiseForm) {
    // Eighty bytes leave room for all eight start offsets; at offset 7 the longest part is 73
    // bytes, nine steps of eight and a tail of one.
    std::vector<std::uint8_t> bytes(80);
    std::uint32_t state = 1;
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);
    for (std::size_t start = 0; start < 8; ++start) {
        for (std::size_t size = 0; start + size <= bytes.size(); ++size) {
            auto part = std::span<const std::uint8_t>(bytes).subspan(start, size);
            ASSERT_EQ(Crc32(part), BitwiseCrc32(part)) << start << " " << size;
        }
    }
}

TEST(Crc32, ContinuesARunningValue) {
    std::vector<std::uint8_t> bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 13);
    std::span<const std::uint8_t> all(bytes);
    // Cuts of 0 and 1000 leave one side empty, while 7, 8 and 9 fall around the eight-byte step.
    for (std::size_t cut : {0u, 1u, 7u, 8u, 9u, 500u, 999u, 1000u}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(Crc32(all.subspan(cut), Crc32(all.first(cut))), Crc32(all));
        EXPECT_EQ(Crc32(all), BitwiseCrc32(all));
    }
}

}  // namespace
