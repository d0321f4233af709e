// The ZOO decoders alone, without headers or CRC in the way: the first byte picks the
// method, the next two give the original size (little-endian), scaled by 32 when the top bit of
// the fourth is set, so that most inputs decode fast and some pass the size cap; the rest is the
// packed stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/archive/zoo/zoo_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    auto method = static_cast<std::uint8_t>(data[0] % 4);
    const std::uint32_t stated = std::uint32_t{data[1]} | std::uint32_t{data[2]} << 8;
    std::uint32_t originalSize = stated << ((data[3] & 0x80) ? 5 : 0);
    DecodeResult decoded = zoo::DecodeMember(method, std::span(data + 4, size - 4), originalSize);
    bool whole = decoded.bytes.size() == originalSize;
    if ((decoded.error == DecodeError::None) != whole && originalSize != 0) std::abort();
    return 0;
}
