// Each block opens with its count of codes (16 bits) and three code tables, then holds that many
// codes of the character/length code.
//
// Format notes:
// - Character/length code: 510 symbols; 0-255 are literals, 256 + k is a match of k + 3 bytes,
//   followed by a position code. Position code: up to 20 symbols; 0 is distance 1, p > 0 is followed
//   by p - 1 plain bits b and gives distance 2^(p-1) + b + 1.
// - Both are sent as code lengths. The position lengths and the lengths of the code-length code
//   (19 symbols) are sent the same way: a count n (5 bits; for the position code, the format's
//   count width), then n lengths of 3 bits each, where
//   7 is followed by one bits, each adding 1, up to a zero bit. In the code-length code's table
//   only, the third length is followed by 2 bits: that many more zero lengths.
// - The character/length lengths come as a count (9 bits) of symbols in the code-length code:
//   0 stands for one zero length, 1 for 3 + (4 bits) zeros, 2 for 20 + (9 bits) zeros, and
//   s > 2 for the length s - 2.
// - A count of 0 in any table means the code has one symbol, given in the next field's width
//   (the count's), and each of its codes takes no bits.
#include "platform/archive/lzh_blocks.h"

#include <algorithm>
#include <array>

#include "platform/archive/bit_reader.h"
#include "platform/archive/lz_copy.h"
#include "platform/archive/prefix_code.h"

namespace lzh {
namespace {

constexpr unsigned CharSymbols = 510;
constexpr unsigned LengthSymbols = 19;
constexpr unsigned MaxPositionSymbols = 20;
constexpr unsigned CharCountBits = 9;
constexpr unsigned LengthCountBits = 5;
constexpr unsigned MinMatch = 3;

// The position code or the code-length code, with a count of countBits. zerosAfter is the index
// after which a 2-bit count of zero lengths follows (the code-length code), or 0 for none.
bool ReadSmallCode(MsbBitReader& bits, unsigned symbols, unsigned countBits, unsigned zerosAfter,
                   PrefixCode& table) {
    unsigned count = bits.Read(countBits);
    if (count == 0) {
        unsigned symbol = bits.Read(countBits);
        if (symbol >= symbols) return false;
        table.SetSingle(symbol);
        return true;
    }
    if (count > symbols) return false;
    std::array<std::uint8_t, std::max(LengthSymbols, MaxPositionSymbols)> lengths{};
    unsigned i = 0;
    while (i < count) {
        unsigned length = bits.Read(3);
        if (length == 7) {
            while (bits.Read(1) != 0)
                if (++length > PrefixCode::MaxLength) return false;
        }
        lengths[i++] = static_cast<std::uint8_t>(length);
        if (i == zerosAfter) {
            unsigned zeros = bits.Read(2);
            if (i + zeros > symbols) return false;
            i += zeros;  // already zero
        }
    }
    return table.Build(std::span(lengths).first(symbols));
}

bool ReadCharCode(MsbBitReader& bits, const PrefixCode& lengthCode, PrefixCode& table) {
    unsigned count = bits.Read(CharCountBits);
    if (count == 0) {
        unsigned symbol = bits.Read(CharCountBits);
        if (symbol >= CharSymbols) return false;
        table.SetSingle(symbol);
        return true;
    }
    if (count > CharSymbols) return false;
    std::array<std::uint8_t, CharSymbols> lengths{};
    unsigned i = 0;
    while (i < count) {
        unsigned symbol = lengthCode.Decode(bits);
        if (symbol >= LengthSymbols) return false;
        if (symbol > 2) {
            lengths[i++] = static_cast<std::uint8_t>(symbol - 2);
            continue;
        }
        unsigned zeros = symbol == 0 ? 1 : symbol == 1 ? bits.Read(4) + 3 : bits.Read(9) + 20;
        if (i + zeros > count) return false;
        i += zeros;  // already zero
    }
    return table.Build(lengths);
}

struct BlockCodes {
    PrefixCode lengths;
    PrefixCode chars;
    PrefixCode positions;
};

DecodeError ReadBlockHeader(MsbBitReader& bits, const BlockFormat& format, BlockCodes& codes,
                            unsigned& codesLeft) {
    codesLeft = bits.Read(16);
    if (codesLeft == 0) return DecodeError::BadBlock;
    if (!ReadSmallCode(bits, LengthSymbols, LengthCountBits, 3, codes.lengths) ||
        !ReadCharCode(bits, codes.lengths, codes.chars) ||
        !ReadSmallCode(bits, format.positionSymbols, format.positionCountBits, 0,
                       codes.positions))
        return DecodeError::BadTable;
    return DecodeError::None;
}

}  // namespace

DecodeError DecodeBlocks(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out,
                         const BlockFormat& format) {
    MsbBitReader bits(packed);
    BlockCodes codes;
    unsigned codesLeft = 0;
    std::size_t at = 0;
    DecodeError error = DecodeError::None;
    while (at < out.size()) {
        // Past the end the stream reads as zeros; decoding them would only waste time.
        if (bits.Overrun()) return DecodeError::Truncated;
        if (codesLeft == 0) {
            error = ReadBlockHeader(bits, format, codes, codesLeft);
            if (error != DecodeError::None) break;
        }
        --codesLeft;
        unsigned symbol = codes.chars.Decode(bits);
        if (symbol < 256) {
            out[at++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        if (symbol >= CharSymbols) {
            error = DecodeError::BadTable;
            break;
        }
        std::size_t length = symbol - 256 + MinMatch;
        unsigned position = codes.positions.Decode(bits);
        if (position >= format.positionSymbols) {
            error = DecodeError::BadTable;
            break;
        }
        std::size_t distance =
            position == 0 ? 1 : (1u << (position - 1)) + bits.Read(position - 1) + 1;
        error = CopyMatch(out, at, distance, length);
        if (error != DecodeError::None) break;
        at += length;
    }
    return bits.Overrun() ? DecodeError::Truncated : error;
}

}  // namespace lzh
