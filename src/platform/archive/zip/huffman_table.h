// Prefix-code lookup for the Deflate64 and Implode decoders: one table indexed by the next
// MaxLength bits of the stream, so that each symbol costs one peek and one skip.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/archive/bit_reader.h"

namespace zipfmt {

class HuffmanTable {
public:
    static constexpr int Invalid = -1;    // the bits form no code of the table
    static constexpr int Truncated = -2;  // the input ended inside a code

    // lengths[s] is symbol s's code length (0: unused, at most 16); codes[s] its code with the
    // first bit of the stream in bit 0. False when two codes collide (not a prefix code) or when
    // no symbol is used.
    bool Build(std::span<const std::uint8_t> lengths, std::span<const std::uint16_t> codes);

    // Deflate's canonical code (RFC 1951, 3.2.2) for the lengths. False when oversubscribed.
    bool BuildCanonical(std::span<const std::uint8_t> lengths);

    // The next symbol, Invalid or Truncated.
    int Decode(LsbBitReader& reader) const {
        if (entries_.empty()) return Invalid;
        const Entry entry = entries_[reader.Peek(maxLength_)];
        if (entry.length == 0) return reader.BitsLeft() < maxLength_ ? Truncated : Invalid;
        if (reader.BitsLeft() < entry.length) return Truncated;
        reader.Skip(entry.length);
        return entry.symbol;
    }

private:
    struct Entry {
        std::uint16_t symbol = 0;
        std::uint8_t length = 0;  // 0: no code maps here
    };

    std::vector<Entry> entries_;
    unsigned maxLength_ = 0;
};

// The low `length` bits of code in reverse order.
inline std::uint16_t ReverseBits(std::uint16_t code, unsigned length) {
    std::uint16_t reversed = 0;
    for (unsigned i = 0; i < length; ++i) {
        reversed = static_cast<std::uint16_t>((reversed << 1) | (code & 1));
        code >>= 1;
    }
    return reversed;
}

}  // namespace zipfmt
