// The two LZSS methods of the LArc era. Both copy from a ring buffer by absolute position, not by
// distance, so the ring's first contents are part of the format.
//
// Format notes:
// - -lzs-: a 2 KB ring of blanks, written from 2048 - 17. Bits are read most significant first:
//   a 1 bit is followed by a literal (8 bits); a 0 bit by a position (11 bits) and a length
//   (4 bits) of length + 2 bytes.
// - -lz5-: a 4 KB ring written from 4096 - 18, primed with 13 copies of each byte value in
//   turn, the values 0 to 255, 255 down to 0, 128 zeros and 110 blanks. A flag byte precedes
//   each 8 items, its bits taken least significant first: 1 for a literal byte, 0 for a match
//   of two bytes, the position's low 8 bits, then its high 4 bits over the length - 3.
#include <array>
#include <cstddef>

#include "platform/archive/bit_reader.h"
#include "platform/archive/lzh/lzh_decode.h"

namespace lzh {
namespace {

template <std::size_t Size>
class Ring {
public:
    explicit Ring(std::size_t start) : at_(start) {}

    std::array<std::uint8_t, Size>& Bytes() { return bytes_; }

    void Put(std::uint8_t byte) {
        bytes_[at_] = byte;
        at_ = (at_ + 1) % Size;
    }

    // Copies length bytes from position to out[at...] and to the ring.
    DecodeError Copy(std::size_t position, std::size_t length, std::span<std::uint8_t> out,
                     std::size_t& at) {
        if (length > out.size() - at) return DecodeError::BadLength;
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint8_t byte = bytes_[(position + i) % Size];
            out[at++] = byte;
            Put(byte);
        }
        return DecodeError::None;
    }

private:
    std::array<std::uint8_t, Size> bytes_{};
    std::size_t at_;
};

constexpr std::size_t LzsRing = 2048;
constexpr std::size_t Lz5Ring = 4096;

void PrimeLz5(std::array<std::uint8_t, Lz5Ring>& ring) {
    std::size_t at = 0;
    for (unsigned value = 0; value < 256; ++value)
        for (int copy = 0; copy < 13; ++copy) ring[at++] = static_cast<std::uint8_t>(value);
    for (unsigned value = 0; value < 256; ++value) ring[at++] = static_cast<std::uint8_t>(value);
    for (unsigned value = 0; value < 256; ++value)
        ring[at++] = static_cast<std::uint8_t>(255 - value);
    for (int i = 0; i < 128; ++i) ring[at++] = 0;
    while (at < Lz5Ring) ring[at++] = ' ';
}

}  // namespace

DecodeError DecodeLzs(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
    Ring<LzsRing> ring(LzsRing - 17);
    ring.Bytes().fill(' ');
    MsbBitReader bits(packed);
    std::size_t at = 0;
    while (at < out.size()) {
        if (bits.Overrun()) return DecodeError::Truncated;
        if (bits.Read(1) != 0) {
            const auto byte = static_cast<std::uint8_t>(bits.Read(8));
            out[at++] = byte;
            ring.Put(byte);
            continue;
        }
        const std::size_t position = bits.Read(11);
        const std::size_t length = bits.Read(4) + 2;
        if (bits.Overrun()) return DecodeError::Truncated;
        const DecodeError error = ring.Copy(position, length, out, at);
        if (error != DecodeError::None) return error;
    }
    return bits.Overrun() ? DecodeError::Truncated : DecodeError::None;
}

DecodeError DecodeLz5(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
    Ring<Lz5Ring> ring(Lz5Ring - 18);
    PrimeLz5(ring.Bytes());
    std::size_t in = 0;
    std::size_t at = 0;
    unsigned flags = 0;
    unsigned flagsLeft = 0;
    while (at < out.size()) {
        if (flagsLeft == 0) {
            if (in >= packed.size()) return DecodeError::Truncated;
            flags = packed[in++];
            flagsLeft = 8;
        }
        const bool literal = (flags & 1) != 0;
        flags >>= 1;
        --flagsLeft;
        if (literal) {
            if (in >= packed.size()) return DecodeError::Truncated;
            out[at++] = packed[in];
            ring.Put(packed[in++]);
            continue;
        }
        if (packed.size() - in < 2) return DecodeError::Truncated;
        const std::size_t low = packed[in];
        const std::size_t high = packed[in + 1];
        in += 2;
        const DecodeError error = ring.Copy(low | (high & 0xF0) << 4, (high & 0x0F) + 3, out, at);
        if (error != DecodeError::None) return error;
    }
    return DecodeError::None;
}

}  // namespace lzh
