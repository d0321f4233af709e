// Decoding of one LHA member's packed data: pure functions from the packed bytes and the original
// size to the original bytes, failing with the errors of decode_result.h. The CRC-16 is the
// caller's check.
//
//   -lh0-, -lz4-   stored
//   -lh1-          LZ77 with a 4 KB window, literals and lengths in an adaptive Huffman code,
//                  positions in a fixed one
//   -lh2-          LZ77 with an 8 KB window, positions in an adaptive code too
//   -lh3-          LZ77 with an 8 KB window in blocks, each with its own or a fixed code
//   -lh4- .. -lh7- the block stream of lzh_blocks.h, with windows of 4 to 64 KB
//   -lhx-          the same with a 512 KB window
//   -lzs-          LZSS with a 2 KB window, flag bits before each item
//   -lz5-          LZSS with a 4 KB window primed with a fixed pattern, flags in bytes
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/archive/decode_result.h"

namespace lzh {

// UnsupportedMethod, TooLarge or None, before any packed data is read.
DecodeError CheckMember(std::string_view method, std::uint64_t originalSize);

DecodeResult DecodeMember(std::string_view method, std::span<const std::uint8_t> packed,
                          std::uint64_t originalSize);

// The methods' own decoders; out is already sized to the original size.
DecodeError DecodeLh1(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);
DecodeError DecodeLh2(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);
DecodeError DecodeLh3(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);
DecodeError DecodeLzs(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);
DecodeError DecodeLz5(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);

}  // namespace lzh
