// Fuzzes the Deflate64 decoder. Bytes 0-1 are the stated size (little-endian); the rest is the
// compressed stream.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/archive/zip/zip_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t expected = data[0] | (std::size_t{data[1]} << 8);
    zipfmt::Inflate64(std::span<const std::uint8_t>(data + 2, size - 2), expected);
    return 0;
}
