// Decoding of one ARJ member's packed data: pure functions from the packed bytes and the original
// size to the original bytes. The CRC-32 is the caller's check.
//
//   method 0      stored
//   methods 1-3   LZ77 with a 26 KB window, matches and literals in Huffman codes sent per block
//   method 4      the fast method: LZ77 with fixed variable-length codes, no tables
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace arj {

enum class DecodeError {
    None,
    UnsupportedMethod,  // a method above 4
    TooLarge,           // the original size is over MaxMemberSize; nothing was decoded
    Truncated,          // the packed data ended before the original size was reached
    BadBlock,           // a block of methods 1-3 that holds no codes
    BadTable,           // code lengths that do not form a prefix code, or a symbol out of range
    BadDistance,        // a match reaching back before the start of the member
    BadLength,          // a match running past the original size
};

struct Decoded {
    DecodeError error = DecodeError::None;
    std::vector<std::uint8_t> bytes;  // originalSize bytes when error is None, else empty
};

// The checks DecodeMember makes before it looks at the packed data, so that a caller can make
// them before it reads that data: UnsupportedMethod, TooLarge or None.
DecodeError CheckMember(std::uint8_t method, std::uint32_t originalSize);

Decoded DecodeMember(std::uint8_t method, std::span<const std::uint8_t> packed,
                     std::uint32_t originalSize);

// The two compressed forms; out is already sized to the original size.
DecodeError DecodeLzh(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);
DecodeError DecodeFast(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);

}  // namespace arj
