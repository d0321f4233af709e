// Canonical prefix codes read most significant bit first, as the LZH family (ARJ methods 1 to 3,
// LHA) and RAR 2.0 to 2.9 send them: codes of at most 16 bits, assigned in order of length and,
// within one length, of symbol. A table looks the short codes up directly and walks the code
// lengths for the rest.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/archive/bit_reader.h"

class PrefixCode {
public:
    static constexpr unsigned MaxLength = 16;
    // Decode() gives this for bits that begin no code (nothing is consumed then); it is above
    // every alphabet's size.
    static constexpr unsigned NoSymbol = 0x7FF;

    // Whether the lengths must fill the code space: LZH's must, RAR's tables may leave part of
    // it unused.
    enum class Fill { Complete, UnderFull };

    // Builds the code from one length per symbol (0: unused). False when the lengths overfill the
    // code space, or under-fill it when fill is Complete; lengths that are all 0 give a table
    // without symbols. Pre: every length <= MaxLength, and lengths.size() <= NoSymbol.
    bool Build(std::span<const std::uint8_t> lengths, Fill fill = Fill::Complete);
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
    // The entry is the prefix of a code over FastBits, or (in an under-full code) of none.
    static constexpr unsigned LongCode = 31;

    unsigned DecodeLong(MsbBitReader& bits) const;

    std::vector<std::uint16_t> fast_ = std::vector<std::uint16_t>(1, NoSymbol << 5);
    unsigned fastBits_ = 0;
    unsigned maxLength_ = 0;
    std::array<std::uint16_t, MaxLength + 1> counts_{};
    std::vector<std::uint16_t> sorted_;  // symbols by code: by length, then by symbol
};
