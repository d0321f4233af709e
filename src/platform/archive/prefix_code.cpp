/*
 * Turns code lengths into a decoder with two parts: a table indexed by the next fastBits_ bits,
 * and the counts per length with the symbols in code order. Build or SetSingle sets them up before
 * any Decode, which consults the table first and calls DecodeLong when the entry is marked long.
 */
#include "platform/archive/prefix_code.h"

#include <algorithm>

bool PrefixCode::Build(std::span<const std::uint8_t> lengths, Fill fill) {
    counts_.fill(0);
    for (std::uint8_t length : lengths) ++counts_[length];
    counts_[0] = 0;
    std::uint32_t filled = 0;
    maxLength_ = 0;
    for (unsigned length = 1; length <= MaxLength; ++length) {
        // Code space is measured in 16-bit codes: lengths 1, 2, 2 take 32768 + 16384 + 16384 =
        // 65536, exactly full.
        filled += std::uint32_t{counts_[length]} << (MaxLength - length);
        if (counts_[length] != 0) maxLength_ = length;
    }
    if (filled == 0) {
        SetSingle(NoSymbol);
        return true;
    }
    if (filled > 1u << MaxLength || (fill == Fill::Complete && filled != 1u << MaxLength))
        return false;

    std::array<std::uint16_t, MaxLength + 2> offsets{};
    for (unsigned length = 1; length <= MaxLength; ++length)
        offsets[length + 1] = static_cast<std::uint16_t>(offsets[length] + counts_[length]);
    sorted_.assign(offsets[MaxLength + 1], 0);
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
        if (lengths[symbol] != 0)
            sorted_[offsets[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);

    // Walk the canonical codes in order, filling the direct-lookup table for the short ones; what
    // stays marked long is the prefix of a long code or of no code at all.
    fastBits_ = std::min(maxLength_, FastBits);
    fast_.assign(std::size_t{1} << fastBits_, LongCode);
    std::uint32_t code = 0;
    std::size_t index = 0;
    for (unsigned length = 1; length <= fastBits_; ++length) {
        for (unsigned k = 0; k < counts_[length]; ++k, ++index, ++code) {
            std::uint32_t first = code << (fastBits_ - length);
            std::uint32_t span = 1u << (fastBits_ - length);
            // With fastBits_ 3, code 10 of length 2 fills entries 4 and 5. The symbol sits above
            // five length bits, so it must fit in 11.
            auto entry = static_cast<std::uint16_t>(unsigned{sorted_[index]} << 5 | length);
            std::fill_n(fast_.begin() + first, span, entry);
        }
        code <<= 1;
    }
    return true;
}

void PrefixCode::SetSingle(unsigned symbol) {
    // Length 0 makes Decode skip nothing, and peeking zero bits selects the only entry.
    fast_.assign(1, static_cast<std::uint16_t>(symbol << 5));
    fastBits_ = 0;
    maxLength_ = 0;
}

unsigned PrefixCode::DecodeLong(MsbBitReader& bits) const {
    std::uint32_t window = bits.Peek(maxLength_);
    std::uint32_t code = 0;
    std::uint32_t first = 0;
    std::size_t index = 0;
    for (unsigned length = 1; length <= maxLength_; ++length) {
        code |= (window >> (maxLength_ - length)) & 1;
        std::uint32_t count = counts_[length];
        // The subtraction cannot wrap: a code that passed the shorter lengths is at least first.
        // For lengths 1, 2, 2, bits 10 miss at length 1, then match with first 2 and index 1.
        if (code - first < count) {
            bits.Skip(length);
            return sorted_[index + (code - first)];
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return NoSymbol;  // bits of the space an under-full code leaves unused
}
