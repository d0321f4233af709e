// The LHA decoders alone, without headers or CRC in the way: the first byte picks the method,
// the next two give the original size (little-endian), scaled by 32 when the top bit of the
// fourth is set, so that most inputs decode fast and some pass the size cap; the rest is the
// packed stream.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "platform/archive/lzh/lzh_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr std::array<std::string_view, 12> Methods = {
        "-lh0-", "-lh1-", "-lh4-", "-lh5-", "-lh6-", "-lh7-", "-lzs-", "-lz5-", "-lz4-", "-lh2-",
        "-lh3-", "-lhx-"};
    if (size < 4) return 0;
    const std::string_view method = Methods[data[0] % Methods.size()];
    const std::uint32_t stated = std::uint32_t{data[1]} | std::uint32_t{data[2]} << 8;
    const std::uint32_t originalSize = stated << ((data[3] & 0x80) ? 5 : 0);
    DecodeResult decoded = lzh::DecodeMember(method, std::span(data + 4, size - 4), originalSize);
    bool whole = decoded.bytes.size() == originalSize;
    if ((decoded.error == DecodeError::None) != whole && originalSize != 0) std::abort();
    return 0;
}
