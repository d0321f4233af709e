// Decoding of one ARJ member's packed data: pure functions from the packed bytes and the original
// size to the original bytes, failing with the errors of decode_result.h. The CRC-32 is the
// caller's check.
//
//   method 0      stored
//   methods 1-3   LZ77 with a 26 KB window, matches and literals in Huffman codes sent per block
//   method 4      the fast method: LZ77 with fixed variable-length codes, no tables
#pragma once

#include <cstdint>
#include <span>

#include "platform/archive/decode_result.h"

namespace arj {

// The checks DecodeMember makes before it looks at the packed data, so that a caller can make
// them before it reads that data: UnsupportedMethod, TooLarge or None.
DecodeError CheckMember(std::uint8_t method, std::uint32_t originalSize);

DecodeResult DecodeMember(std::uint8_t method, std::span<const std::uint8_t> packed,
                          std::uint32_t originalSize);

// Method 4; out is already sized to the original size. Gives None, Truncated, BadDistance or
// BadLength. (Methods 1 to 3 are the block stream of lzh_blocks.h.)
DecodeError DecodeFast(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);

}  // namespace arj
