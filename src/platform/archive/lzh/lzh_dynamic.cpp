// The two methods whose literals and match lengths are in the adaptive code of
// lzh_adaptive_tree.h, over a window of blanks.
//
// Format notes:
// - -lh1-: a 4 KB window; 314 symbols, 0-255 literals and 256 + k a match of k + 3 bytes. A
//   match's distance - 1 has its upper 6 bits in a fixed prefix code (symbol 0 in 3 bits, 1-3
//   in 4, 4-11 in 5, 12-23 in 6, 24-47 in 7, 48-63 in 8), then its lower 6 bits as they are.
// - -lh2-: an 8 KB window and the symbols of lzh_window.h. The position code is adaptive too, a
//   growing tree that holds 0 at first; before each match, while the bytes decoded outnumber
//   64 * k, for k = 1 to 127 in turn, symbol k joins it.
// - Bits are read most significant first. A symbol is counted before the bits that follow it.
#include <array>

#include "platform/archive/lzh/lzh_adaptive_tree.h"
#include "platform/archive/lzh/lzh_decode.h"
#include "platform/archive/lzh/lzh_window.h"
#include "platform/archive/prefix_code.h"

namespace lzh {
namespace {

constexpr unsigned Lh1Symbols = 314;

PrefixCode Lh1PositionCode() {
    std::array<std::uint8_t, 64> lengths{};
    for (unsigned s = 0; s < 64; ++s)
        lengths[s] = s < 1 ? 3 : s < 4 ? 4 : s < 12 ? 5 : s < 24 ? 6 : s < 48 ? 7 : 8;
    PrefixCode table;
    table.Build(lengths);
    return table;
}

unsigned NextSymbol(AdaptiveTree& code, MsbBitReader& bits) {
    const unsigned symbol = code.Decode(bits);
    code.Count(symbol);
    return symbol;
}

}  // namespace

DecodeError DecodeLh1(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
    static const PrefixCode positions = Lh1PositionCode();
    AdaptiveTree chars = AdaptiveTree::Full(Lh1Symbols);
    MsbBitReader bits(packed);
    BlankWindow window(out);
    while (!window.Full()) {
        if (bits.Overrun()) return DecodeError::Truncated;
        const unsigned symbol = NextSymbol(chars, bits);
        if (symbol < 256) {
            window.Literal(static_cast<std::uint8_t>(symbol));
            continue;
        }
        const std::size_t distance = (positions.Decode(bits) << 6 | bits.Read(6)) + 1;
        const DecodeError error = window.Copy(distance, symbol - 256 + MinMatch);
        if (error != DecodeError::None) return Fault(bits, error);
    }
    return Fault(bits, DecodeError::None);
}

DecodeError DecodeLh2(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
    constexpr std::size_t Step = 64;
    AdaptiveTree chars = AdaptiveTree::Full(Symbols8k);
    AdaptiveTree positions = AdaptiveTree::Growing();
    unsigned nextPosition = 1;
    MsbBitReader bits(packed);
    BlankWindow window(out);
    while (!window.Full()) {
        if (bits.Overrun()) return DecodeError::Truncated;
        const unsigned symbol = ExtendSymbol8k(NextSymbol(chars, bits), bits);
        if (symbol < 256) {
            window.Literal(static_cast<std::uint8_t>(symbol));
            continue;
        }
        for (; nextPosition < PositionSymbols8k && window.Written() > Step * nextPosition; ++nextPosition)
            positions.Add(nextPosition);
        const std::size_t distance = (NextSymbol(positions, bits) << 6 | bits.Read(6)) + 1;
        const DecodeError error = window.Copy(distance, symbol - 256 + MinMatch);
        if (error != DecodeError::None) return Fault(bits, error);
    }
    return Fault(bits, DecodeError::None);
}

}  // namespace lzh
