// CRC-16 against its published check value and against a CRC that the reference archiver wrote.
#include "platform/archive/crc16.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string_view>

namespace {

std::span<const std::uint8_t> Span(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Crc16, KnownValues) {
    EXPECT_EQ(Crc16({}), 0u);
    EXPECT_EQ(Crc16(Span("123456789")), 0xBB3Du);
    // The CRC an ARC archiver stored for the 19 bytes of this description.
    EXPECT_EQ(Crc16(Span("Hello description\r\n")), 0xD907u);
}

TEST(Crc16, ContinuesARunningValue) {
    std::string_view text = "The quick brown fox jumps over the lazy dog";
    for (std::size_t cut : {0u, 1u, 20u, 43u}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(Crc16(Span(text.substr(cut)), Crc16(Span(text.substr(0, cut)))),
                  Crc16(Span(text)));
    }
}

}  // namespace
