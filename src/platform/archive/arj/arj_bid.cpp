// ARJ's bid: a main header whose CRC-32 is right is as sure a sign as an archive gives.
#include <cstdint>
#include <span>

#include "platform/archive/archive_formats.h"
#include "platform/archive/arj/arj_reader.h"
#include "platform/archive/crc32.h"

int BidArj(std::span<const std::uint8_t> b) {
    if (b.size() < 4 || b[0] != 0x60 || b[1] != 0xEA) return 0;
    const std::size_t size = b[2] | b[3] << 8;
    if (size < 30 || size > arj::MaxBasicHeaderSize || b.size() < 4 + size + 4) return 0;
    const std::span<const std::uint8_t> basic = b.subspan(4, size);
    const std::uint32_t stored = std::uint32_t{b[4 + size]} | std::uint32_t{b[5 + size]} << 8 |
                                 std::uint32_t{b[6 + size]} << 16 |
                                 std::uint32_t{b[7 + size]} << 24;
    if (basic[6] != arj::TypeMain || Crc32(basic) != stored) return 0;
    return 40;
}
