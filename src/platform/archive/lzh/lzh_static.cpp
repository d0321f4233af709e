// -lh3-: an 8 KB window and the symbols of lzh_window.h, in blocks that each send their own
// prefix codes, as the later block methods do, but sent more plainly.
//
// Format notes:
// - A block starts with its count of character/length codes (16 bits; 0 stands for 65536),
//   then that code's lengths, then a bit: 1 if the position code's lengths follow, 0 for the
//   fixed position code (symbol 0 in 2 bits, 1-2 in 4, 3-5 in 5, 6-12 in 6, 13-30 in 7, 31-77 in
//   8, 78-127 in 9).
// - Character/length lengths: per symbol a bit, 0 for an unused symbol or 1 followed by the
//   length - 1 in 4 bits. Position lengths: 4 bits per symbol.
// - In both, the first three lengths all 1 (no code) stand for a code of one symbol, in zero
//   bits, which follows in 9 bits (characters) or 7 (positions) in place of the other lengths.
// - Codes are canonical, as prefix_code.h builds them; bits are read most significant first.
#include <array>

#include "platform/archive/lzh/lzh_decode.h"
#include "platform/archive/lzh/lzh_window.h"
#include "platform/archive/prefix_code.h"

namespace lzh {
namespace {

constexpr unsigned SingleMark = 1;  // the length the first three share to mark a single symbol

PrefixCode FixedPositionCode() {
    std::array<std::uint8_t, PositionSymbols8k> lengths{};
    for (unsigned s = 0; s < PositionSymbols8k; ++s)
        lengths[s] = s < 1 ? 2 : s < 3 ? 4 : s < 6 ? 5 : s < 13 ? 6 : s < 31 ? 7 : s < 78 ? 8 : 9;
    PrefixCode table;
    table.Build(lengths);
    return table;
}

// Reads one code's lengths, readLength giving each; false for lengths that make no code.
template <unsigned Symbols, typename ReadLength>
bool ReadCode(MsbBitReader& bits, unsigned singleBits, ReadLength readLength, PrefixCode& table) {
    std::array<std::uint8_t, Symbols> lengths{};
    for (unsigned i = 0; i < Symbols; ++i) {
        lengths[i] = static_cast<std::uint8_t>(readLength());
        if (i == 2 && lengths[0] == SingleMark && lengths[1] == SingleMark && lengths[2] == SingleMark) {
            const unsigned symbol = bits.Read(singleBits);
            if (symbol >= Symbols) return false;
            table.SetSingle(symbol);
            return true;
        }
    }
    return table.Build(lengths);
}

struct BlockCodes {
    PrefixCode chars;
    PrefixCode positions;
};

bool ReadBlockHeader(MsbBitReader& bits, BlockCodes& codes, std::size_t& codesLeft) {
    static const PrefixCode fixed = FixedPositionCode();
    codesLeft = bits.Read(16);
    if (codesLeft == 0) codesLeft = 0x10000;
    if (!ReadCode<Symbols8k>(bits, 9, [&bits] { return bits.Read(1) != 0 ? bits.Read(4) + 1 : 0; },
                             codes.chars))
        return false;
    if (bits.Read(1) == 0) {
        codes.positions = fixed;
        return true;
    }
    return ReadCode<PositionSymbols8k>(bits, 7, [&bits] { return bits.Read(4); }, codes.positions);
}

}  // namespace

DecodeError DecodeLh3(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
    MsbBitReader bits(packed);
    BlankWindow window(out);
    BlockCodes codes;
    std::size_t codesLeft = 0;
    while (!window.Full()) {
        if (bits.Overrun()) return DecodeError::Truncated;
        if (codesLeft == 0 && !ReadBlockHeader(bits, codes, codesLeft))
            return Fault(bits, DecodeError::BadTable);
        --codesLeft;
        const unsigned code = codes.chars.Decode(bits);
        if (code >= Symbols8k) return Fault(bits, DecodeError::BadTable);
        const unsigned symbol = ExtendSymbol8k(code, bits);
        if (symbol < 256) {
            window.Literal(static_cast<std::uint8_t>(symbol));
            continue;
        }
        const unsigned position = codes.positions.Decode(bits);
        if (position >= PositionSymbols8k) return Fault(bits, DecodeError::BadTable);
        const std::size_t distance = (position << 6 | bits.Read(6)) + 1;
        const DecodeError error = window.Copy(distance, symbol - 256 + MinMatch);
        if (error != DecodeError::None) return Fault(bits, error);
    }
    return Fault(bits, DecodeError::None);
}

}  // namespace lzh
