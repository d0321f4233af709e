// RAR 2.9's decoder alone, without headers or CRC in the way: the first two bytes give the size
// (little-endian), the third's low bit says whether a member of that size is first passed over
// (decoded, not kept) and the member then decoded from its state, from the same data; the rest is
// the packed stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/archive/libarchive/rar29_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t stated = std::size_t{data[0]} | std::size_t{data[1]} << 8;
    const std::span<const std::uint8_t> packed(data + 3, size - 3);
    rar29::Decoder decoder;
    const bool solid =
        (data[2] & 1) != 0 && decoder.Pass(packed, stated, false) == DecodeError::None;
    const DecodeResult decoded = decoder.Decode(packed, stated, solid);
    const bool whole = decoded.bytes.size() == stated;
    if ((decoded.error == DecodeError::None) != whole && stated != 0) std::abort();
    return 0;
}
