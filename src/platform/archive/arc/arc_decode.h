// Decoding of one ARC or PAK member's packed data: pure functions from the packed bytes and the
// original size to the original bytes, failing with the errors of decode_result.h. The CRC-16 is
// the caller's check.
//
//   methods 1, 2   stored (1 is the oldest header, without the original size)
//   method 3       packed: the run-length expansion of arc_output.h
//   method 4       squeezed: a Huffman code sent as a tree, then the run-length expansion
//   methods 5-7    the first crunching: 12-bit LZW codes into a hashed table (5 plain, 6 and 7
//                  then run-length expanded, 7 with a faster hash)
//   method 8       crunched: LZW of 9 to 12 bits with resets, then the run-length expansion
//   method 9       squashed: LZW of 9 to 13 bits with resets
//   method 10      PAK's crushed
//   method 11      PAK's distilled: LZ77 under a Huffman code sent as a node table
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/archive/decode_result.h"

namespace arc {

// The checks DecodeMember makes before it looks at the packed data, so that a caller can make
// them before it reads that data: UnsupportedMethod, TooLarge or None.
DecodeError CheckMember(std::uint8_t method, std::uint32_t originalSize);

DecodeResult DecodeMember(std::uint8_t method, std::span<const std::uint8_t> packed,
                          std::uint32_t originalSize);

// The method's name ("Squeezed"), for the entry's record; empty for a method no archiver wrote.
std::string_view MethodName(std::uint8_t method);

// The coded forms; out is already sized to the original size. Each gives None, Truncated (the
// data ended first), BadLength (it decodes to more than out holds) or BadData; Unsqueeze and
// Undistill also BadTable for a tree that is none.
DecodeError Unsqueeze(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);
enum class CrunchHash { Old, Fast };
DecodeError Uncrunch(std::span<const std::uint8_t> packed, CrunchHash hash, bool runLengths,
                     std::span<std::uint8_t> out);
DecodeError Uncrush(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);
DecodeError Undistill(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);
DecodeError UncompressLzw(std::span<const std::uint8_t> packed, unsigned maxBits, bool runLengths,
                          std::span<std::uint8_t> out);

}  // namespace arc
