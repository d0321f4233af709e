// Fuzzes the legacy ZIP decoders. Byte 0 picks the decoder and its options: bits 0-2 select
// Shrink (0), Reduce factor 1 to 4 (1-4) or Implode (5-7); for Implode, bit 3 is the 8K window
// and bit 4 the literal tree. Bytes 1-2 are the stated size (little-endian); the rest is the
// compressed stream.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/archive/zip/zip_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::uint8_t selector = data[0];
    const std::size_t expected = data[1] | (std::size_t{data[2]} << 8);
    const std::span<const std::uint8_t> stream(data + 3, size - 3);
    const unsigned kind = selector & 7;
    if (kind == 0) {
        zipfmt::Unshrink(stream, expected);
    } else if (kind <= 4) {
        zipfmt::Unreduce(stream, expected, static_cast<int>(kind));
    } else {
        zipfmt::Explode(stream, expected,
                        zipfmt::ExplodeOptions{(selector & 8) != 0, (selector & 16) != 0});
    }
    return 0;
}
