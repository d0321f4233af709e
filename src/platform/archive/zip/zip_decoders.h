// The engine's own decoders for the ZIP methods libzip leaves to it. Each takes a member's raw
// compressed bytes and the uncompressed size its header states, and gives exactly that many bytes
// or a failure. A stated size over MaxMemberSize is TooLarge before any work is done. The
// CRC is checked by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/archive/decode_result.h"

namespace zipfmt {

// Method 1, LZW with 9- to 13-bit codes and partial clearing.
DecodeResult Unshrink(std::span<const std::uint8_t> input, std::size_t expectedSize);

// Methods 2 to 5: factor = method - 1 (1 to 4).
DecodeResult Unreduce(std::span<const std::uint8_t> input, std::size_t expectedSize, int factor);

// Method 6. The options come from general-purpose flag bits 1 and 2.
struct ExplodeOptions {
    bool largeWindow = false;  // bit 1: 8K dictionary, else 4K
    bool literalTree = false;  // bit 2: three trees (literals coded), else two
};
DecodeResult Explode(std::span<const std::uint8_t> input, std::size_t expectedSize,
                     ExplodeOptions options);

// Method 9, Deflate with a 64K window.
DecodeResult Inflate64(std::span<const std::uint8_t> input, std::size_t expectedSize);

// Method 14: the ZIP LZMA header (version, properties size, properties), then raw LZMA data
// with or without an end marker.
DecodeResult DecodeZipLzma(std::span<const std::uint8_t> input, std::size_t expectedSize);

}  // namespace zipfmt
