// The block-coded LZ77 stream that ARJ (methods 1 to 3) and LHA (-lh4- to -lh7-) share: a run of
// blocks, each sending three prefix codes and then a count of literals and matches in them. The
// formats differ only in the position code's size and in the width of its count field.
#pragma once

#include <cstdint>
#include <span>

#include "platform/archive/decode_result.h"

namespace lzh {

struct BlockFormat {
    unsigned positionSymbols;    // 14 to 20: matches reach back up to 2^(positionSymbols - 1)
    unsigned positionCountBits;  // the width of the position code's count and single symbol
};

inline constexpr BlockFormat ArjBlocks{17, 5};  // a 26 KB window in a 17-symbol code
inline constexpr BlockFormat Lh4Blocks{14, 4};  // 4 KB window
inline constexpr BlockFormat Lh5Blocks{14, 4};  // 8 KB
inline constexpr BlockFormat Lh6Blocks{16, 5};  // 32 KB
inline constexpr BlockFormat Lh7Blocks{17, 5};  // 64 KB
inline constexpr BlockFormat LhxBlocks{20, 5};  // 512 KB, the later Windows archivers' -lhx-

// Decodes the stream into out, which is already sized to the original size. Gives None,
// Truncated, BadBlock, BadTable, BadDistance (a match reaching back before the member's start)
// or BadLength (a match running past its end).
DecodeError DecodeBlocks(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out,
                         const BlockFormat& format);

}  // namespace lzh
