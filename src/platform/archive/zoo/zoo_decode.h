// Decoding of one ZOO member's packed data: a pure function from the packed bytes and the
// original size to the original bytes, failing with the errors of decode_result.h. The CRC-16 is
// the caller's check.
//
//   method 0   stored
//   method 1   LZW of 9 to 13 bits with a clear and an end code (lzw_decode.h)
//   method 2   LZH with an 8 KB window: LHA's -lh5- block stream (lzh_blocks.h)
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/archive/decode_result.h"

namespace zoo {

// The checks DecodeMember makes before it looks at the packed data, so that a caller can make
// them before it reads that data: UnsupportedMethod, TooLarge or None.
DecodeError CheckMember(std::uint8_t method, std::uint32_t originalSize);

DecodeResult DecodeMember(std::uint8_t method, std::span<const std::uint8_t> packed,
                          std::uint32_t originalSize);

// The method's name as the table above gives it ("LZW"), for the entry's record; empty for one
// the format does not have.
std::string_view MethodName(std::uint8_t method);

}  // namespace zoo
