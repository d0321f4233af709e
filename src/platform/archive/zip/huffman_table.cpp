/*
 * Builds a flat decode table from code lengths and stream-order codes. BuildCanonical derives the
 * codes from lengths alone, reverses their bits and hands them to Build, which copies each symbol
 * into every index that begins with its code. Decode can then use one peek, reading the true
 * length from the entry.
 */
#include "platform/archive/zip/huffman_table.h"

#include <array>

namespace zipfmt {
namespace {

constexpr unsigned MaxCodeLength = 16;

}  // namespace

bool HuffmanTable::Build(std::span<const std::uint8_t> lengths,
                         std::span<const std::uint16_t> codes) {
    maxLength_ = 0;
    for (std::uint8_t length : lengths) {
        if (length > MaxCodeLength) return false;
        if (length > maxLength_) maxLength_ = length;
    }
    if (maxLength_ == 0) return false;
    entries_.assign(std::size_t{1} << maxLength_, Entry{});
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        const unsigned length = lengths[symbol];
        if (length == 0) continue;
        const std::uint32_t code = codes[symbol];
        // In a 3-bit table, code 0 of length 1 fills indexes 0, 2, 4 and 6. A code with bits above
        // its length is refused.
        if (code >> length) return false;
        // Every index whose low `length` bits are the code decodes to this symbol.
        for (std::size_t index = code; index < entries_.size(); index += std::size_t{1} << length) {
            // An occupied slot means one code is a prefix of another or equal to it.
            if (entries_[index].length != 0) return false;
            entries_[index] =
                Entry{static_cast<std::uint16_t>(symbol), static_cast<std::uint8_t>(length)};
        }
    }
    return true;
}

bool HuffmanTable::BuildCanonical(std::span<const std::uint8_t> lengths) {
    std::array<std::uint32_t, MaxCodeLength + 1> count{};
    for (std::uint8_t length : lengths) {
        if (length > MaxCodeLength) return false;
        ++count[length];
    }
    // Unused symbols must not shift the first code of length 1.
    count[0] = 0;
    std::array<std::uint32_t, MaxCodeLength + 2> next{};
    std::uint32_t code = 0;
    for (unsigned bits = 1; bits <= MaxCodeLength; ++bits) {
        // Lengths 2, 1, 2 give first codes 0 for length 1 and 2 for length 2, so the symbols get
        // 10, 0 and 11 before reversal.
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
        if (next[bits] + count[bits] > (std::uint32_t{1} << bits)) return false;  // oversubscribed
    }
    std::vector<std::uint16_t> codes(lengths.size());
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        const unsigned length = lengths[symbol];
        if (length != 0) {
            codes[symbol] = ReverseBits(static_cast<std::uint16_t>(next[length]++), length);
        }
    }
    return Build(lengths, codes);
}

}  // namespace zipfmt
