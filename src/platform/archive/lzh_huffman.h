// Canonical prefix codes of the LZH family of compressed streams (ARJ methods 1 to 3, LHA -lh4-
// to -lh7-): codes of at most 16 bits, assigned in order of length and, within one length, of
// symbol; read most significant bit first.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/archive/bit_reader.h"

namespace lzh {

class HuffmanTable {
public:
    static constexpr unsigned MaxLength = 16;
    // Decode() gives this for a table without symbols; it is above every alphabet's size.
    static constexpr unsigned NoSymbol = 0x7FF;

    // Builds the code from one length per symbol (0: unused). False when the lengths over- or
    // under-fill the code space; lengths that are all 0 give a table without symbols.
    // Pre: every length <= MaxLength, and lengths.size() <= NoSymbol.
    bool Build(std::span<const std::uint8_t> lengths);
    // A code with one symbol, sent in zero bits.
    void SetSingle(unsigned symbol);

    unsigned Decode(MsbBitReader& bits) const {
        std::uint16_t entry = fast_[bits.Peek(fastBits_)];
        unsigned length = entry & LengthMask;
        if (length == LongCode) return DecodeLong(bits);
        bits.Skip(length);
        return entry >> 5;
    }

private:
    static constexpr unsigned FastBits = 10;
    static constexpr unsigned LengthMask = 31;
    static constexpr unsigned LongCode = 31;  // the entry is the prefix of a code over FastBits

    unsigned DecodeLong(MsbBitReader& bits) const;

    std::vector<std::uint16_t> fast_ = std::vector<std::uint16_t>(1, NoSymbol << 5);
    unsigned fastBits_ = 0;
    unsigned maxLength_ = 0;
    std::array<std::uint16_t, MaxLength + 1> counts_{};
    std::vector<std::uint16_t> sorted_;  // symbols by code: by length, then by symbol
};

}  // namespace lzh
