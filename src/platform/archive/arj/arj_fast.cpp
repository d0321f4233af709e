// Method 4. Each item starts with a length code: up to 7 one bits, ended by a zero bit unless
// all 7 are present, then as many plain bits as there were ones; the value is (2^ones - 1) plus
// those bits. Value 0 is a literal in the next 8 bits. Any other value v is a match of v + 2
// bytes, whose distance code has the same shape with 9 to 13 plain bits: up to 4 one bits, then
// 9 + ones plain bits, giving (2^(9 + ones) - 2^9) plus those bits, and the distance is that
// value plus 1.
#include <algorithm>
#include <bit>

#include "platform/archive/arj/arj_decode.h"
#include "platform/archive/lz_copy.h"
#include "platform/archive/bit_reader.h"

namespace arj {
namespace {

// The count of leading one bits, at most limit, and the bits it takes (the ones and the zero
// that ends them, which is absent at the limit).
unsigned ReadOnes(MsbBitReader& bits, unsigned limit) {
    auto top = static_cast<std::uint8_t>(bits.Peek(8));
    unsigned ones = std::min(static_cast<unsigned>(std::countl_one(top)), limit);
    bits.Skip(ones < limit ? ones + 1 : ones);
    return ones;
}

}  // namespace

DecodeError DecodeFast(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
    MsbBitReader bits(packed);
    std::size_t at = 0;
    while (at < out.size()) {
        if (bits.Overrun()) return DecodeError::Truncated;
        unsigned ones = ReadOnes(bits, 7);
        unsigned value = (1u << ones) - 1 + bits.Read(ones);
        if (value == 0) {
            out[at++] = static_cast<std::uint8_t>(bits.Read(8));
            continue;
        }
        std::size_t length = value + 2;
        unsigned wide = ReadOnes(bits, 4);
        std::size_t distance = (1u << (9 + wide)) - (1u << 9) + bits.Read(9 + wide) + 1;
        DecodeError error = lzh::CopyMatch(out, at, distance, length);
        if (error != DecodeError::None) return bits.Overrun() ? DecodeError::Truncated : error;
        at += length;
    }
    return bits.Overrun() ? DecodeError::Truncated : DecodeError::None;
}

}  // namespace arj
