// Method 11, PAK's distilling: LZ77 over an 8 KiB window, its literals, lengths and end code
// under one Huffman code sent as a node table, its distances under a fixed code.
//
// Format notes:
// - Bits are read least significant first. The data opens with a 16-bit node count N (at most
//   628) and a byte B, then N node values of B bits each; the codes follow in the same stream.
// - The tree's root is the pair of nodes N-2 and N-1; a code's next bit picks the first (0) or
//   second (1) of a pair. A value v below N leads to the pair v, v+1; any other is the leaf of
//   symbol v - N.
// - Symbols below 256 are literals, 256 ends the data, and s above it copies s - 254 bytes.
// - A copy's distance follows it: a 6-bit high part under the fixed code below, then E low bits
//   sent plain, where E grows with the bytes decoded so far (P): 0 while P + 60 < 64, else the
//   k for which 2^(k+5) <= P + 60 < 2^(k+6), at most 7. The distance back is (high << E | low)
//   + 1, which reaches at most 8192 bytes.
// - Before the member's first byte the window holds spaces, so a copy may reach back before it.
// - The data may end with the member's last byte, without its end code.
#include <array>
#include <cstddef>
#include <vector>

#include "platform/archive/arc/arc_decode.h"
#include "platform/archive/bit_reader.h"
#include "platform/archive/byte_reader.h"
#include "platform/archive/lz_copy.h"

namespace arc {
namespace {

constexpr unsigned MaxNodes = 628;
constexpr unsigned MaxValueBits = 16;
constexpr unsigned EndSymbol = 256;
constexpr unsigned LengthBias = 254;
constexpr std::uint8_t WindowFill = ' ';

// The fixed code of a distance's high part 0 to 63, in the order its bits are read (the first
// bit read is the most significant written), by length: 3 bits for 0, 4 for 1 to 3, 5 for 4 to
// 11, 6 for 12 to 23, 7 for 24 to 47 and 8 for 48 to 63.
constexpr std::array<std::uint8_t, 64> HighPartCode = {
    0b000,      0b0100,     0b0010,     0b0011,     0b10000,    0b01100,    0b01010,    0b01110,
    0b10001,    0b01101,    0b01011,    0b01111,    0b101000,   0b100100,   0b101100,   0b101010,
    0b100110,   0b101110,   0b101001,   0b100101,   0b101101,   0b101011,   0b100111,   0b101111,
    0b1100000,  0b1110000,  0b1101000,  0b1100100,  0b1110100,  0b1101100,  0b1100010,  0b1110010,
    0b1101010,  0b1100110,  0b1110110,  0b1101110,  0b1100001,  0b1110001,  0b1101001,  0b1100101,
    0b1110101,  0b1101101,  0b1100011,  0b1110011,  0b1101011,  0b1100111,  0b1110111,  0b1101111,
    0b11110000, 0b11111000, 0b11110100, 0b11111100, 0b11110010, 0b11111010, 0b11110110, 0b11111110,
    0b11110001, 0b11111001, 0b11110101, 0b11111101, 0b11110011, 0b11111011, 0b11110111, 0b11111111,
};

constexpr unsigned HighPartLength(unsigned high) {
    if (high == 0) return 3;
    if (high < 4) return 4;
    if (high < 12) return 5;
    if (high < 24) return 6;
    if (high < 48) return 7;
    return 8;
}

// The next 8 bits as the reader peeks them (first bit lowest) to the high part they begin and
// its length.
struct HighPartEntry {
    std::uint8_t high = 0;
    std::uint8_t length = 0;
};

constexpr std::array<HighPartEntry, 256> MakeHighPartTable() {
    std::array<HighPartEntry, 256> table{};
    for (unsigned high = 0; high < HighPartCode.size(); ++high) {
        const unsigned length = HighPartLength(high);
        unsigned peeked = 0;  // the code's bits with the first read lowest
        for (unsigned i = 0; i < length; ++i)
            peeked |= ((HighPartCode[high] >> (length - 1 - i)) & 1u) << i;
        for (unsigned rest = 0; rest < (1u << (8 - length)); ++rest)
            table[peeked | rest << length] = {static_cast<std::uint8_t>(high),
                                              static_cast<std::uint8_t>(length)};
    }
    return table;
}

constexpr std::array<HighPartEntry, 256> HighPartTable = MakeHighPartTable();

constexpr unsigned LowBits(std::size_t decoded) {
    const std::size_t reach = decoded + 60;
    unsigned bits = 0;
    while (bits < 7 && reach >= (std::size_t{64} << bits)) ++bits;
    return bits;
}

// A copy from before the member's first byte takes spaces for the bytes the window held then.
DecodeError CopyFromWindow(std::span<std::uint8_t> out, std::size_t at, std::size_t distance,
                           std::size_t length) {
    if (distance <= at) return lzh::CopyMatch(out, at, distance, length);
    if (length > out.size() - at) return DecodeError::BadLength;
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t to = at + i;
        out[to] = to < distance ? WindowFill : out[to - distance];
    }
    return DecodeError::None;
}

}  // namespace

DecodeError Undistill(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
    archive::ByteReader header(packed);
    auto count = header.U16();
    auto valueBits = header.U8();
    if (!count || !valueBits) return DecodeError::Truncated;
    if (*count < 2 || *count > MaxNodes || *valueBits == 0 || *valueBits > MaxValueBits)
        return DecodeError::BadTable;
    const unsigned nodeCount = *count;
    LsbBitReader bits(packed.subspan(header.Position()));
    std::vector<unsigned> nodes(nodeCount);
    for (unsigned& node : nodes) {
        node = bits.Read(*valueBits);
        // A value below the count leads to a pair, which must lie inside the table.
        if (node + 1 == nodeCount) return DecodeError::BadTable;
    }
    if (bits.Overrun()) return DecodeError::Truncated;

    std::size_t at = 0;
    while (at < out.size()) {
        // Every step takes a bit, so even a tree with a cycle ends when the data does.
        unsigned value = nodeCount - 2;
        do {
            value = nodes[value + bits.Read(1)];
            if (bits.Overrun()) return DecodeError::Truncated;
        } while (value < nodeCount);
        const unsigned symbol = value - nodeCount;
        if (symbol < EndSymbol) {
            out[at++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        if (symbol == EndSymbol) return DecodeError::Truncated;
        const HighPartEntry high = HighPartTable[bits.Peek(8)];
        bits.Skip(high.length);
        const unsigned lowBits = LowBits(at);
        const std::size_t distance = (std::size_t{high.high} << lowBits | bits.Read(lowBits)) + 1;
        if (bits.Overrun()) return DecodeError::Truncated;
        const std::size_t length = symbol - LengthBias;
        if (DecodeError error = CopyFromWindow(out, at, distance, length);
            error != DecodeError::None)
            return error;
        at += length;
    }
    return DecodeError::None;
}

}  // namespace arc
