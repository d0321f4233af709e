// -lh1-: LZ77 over a 4 KB window of blanks, with an adaptive Huffman code for literals and match
// lengths and a fixed code for the positions.
//
// Format notes:
// - The adaptive code has 314 symbols: 0-255 are literals, 256 + k a match of k + 3 bytes. It
//   starts as a tree of 627 nodes kept in order of weight, every leaf of weight 1, and the
//   decoder walks it from the root, a 0 bit to the left. After each symbol its leaf and every
//   node above it gain 1; a node that now outweighs the nodes after it changes place with the
//   last of them it outweighs, subtree and all. When the root's weight reaches 0x8000 every
//   leaf's weight is halved (rounding up) and the tree is built again from the leaves.
// - A position is the match's distance - 1: its upper 6 bits in a fixed prefix code (symbol 0
//   in 3 bits, 1-3 in 4, 4-11 in 5, 12-23 in 6, 24-47 in 7, 48-63 in 8), then its lower 6 bits
//   as they are. Bits are read most significant first.
#include <array>
#include <cstring>
#include <vector>

#include "platform/archive/bit_reader.h"
#include "platform/archive/lzh/lzh_decode.h"
#include "platform/archive/lzh_huffman.h"

namespace lzh {
namespace {

constexpr unsigned Symbols = 314;
constexpr unsigned Nodes = 2 * Symbols - 1;
constexpr unsigned Root = Nodes - 1;
constexpr unsigned MaxWeight = 0x8000;
constexpr std::size_t Window = 4096;
constexpr unsigned MinMatch = 3;

// Invariant: weight_ is non-decreasing over the nodes; child_[n] is the left child of node n
// (its right child follows it), or Nodes + symbol for a leaf; parent_ holds each node's parent
// and, from Nodes on, each symbol's leaf.
class AdaptiveCode {
public:
    AdaptiveCode() {
        for (unsigned i = 0; i < Symbols; ++i) {
            weight_[i] = 1;
            child_[i] = static_cast<std::uint16_t>(i + Nodes);
            parent_[i + Nodes] = static_cast<std::uint16_t>(i);
        }
        for (unsigned i = 0, j = Symbols; j <= Root; i += 2, ++j) {
            weight_[j] = static_cast<std::uint16_t>(weight_[i] + weight_[i + 1]);
            child_[j] = static_cast<std::uint16_t>(i);
            parent_[i] = parent_[i + 1] = static_cast<std::uint16_t>(j);
        }
        weight_[Nodes] = 0xFFFF;  // stops the search for a place past the root
        parent_[Root] = 0;
    }

    unsigned Decode(MsbBitReader& bits) {
        unsigned node = child_[Root];
        while (node < Nodes) node = child_[node + bits.Read(1)];
        const unsigned symbol = node - Nodes;
        Update(symbol);
        return symbol;
    }

private:
    void Update(unsigned symbol) {
        if (weight_[Root] == MaxWeight) Rebuild();
        unsigned node = parent_[symbol + Nodes];
        do {
            const unsigned weight = ++weight_[node];
            unsigned last = node + 1;
            if (weight > weight_[last]) {
                while (weight > weight_[++last]) {}
                --last;
                weight_[node] = weight_[last];
                weight_[last] = static_cast<std::uint16_t>(weight);
                const unsigned moved = child_[node];
                parent_[moved] = static_cast<std::uint16_t>(last);
                if (moved < Nodes) parent_[moved + 1] = static_cast<std::uint16_t>(last);
                const unsigned other = child_[last];
                child_[last] = static_cast<std::uint16_t>(moved);
                parent_[other] = static_cast<std::uint16_t>(node);
                if (other < Nodes) parent_[other + 1] = static_cast<std::uint16_t>(node);
                child_[node] = static_cast<std::uint16_t>(other);
                node = last;
            }
            node = parent_[node];
        } while (node != 0);
    }

    void Rebuild() {
        unsigned leaves = 0;
        for (unsigned i = 0; i < Nodes; ++i) {
            if (child_[i] >= Nodes) {
                weight_[leaves] = static_cast<std::uint16_t>((weight_[i] + 1) / 2);
                child_[leaves] = child_[i];
                ++leaves;
            }
        }
        for (unsigned i = 0, j = Symbols; j < Nodes; i += 2, ++j) {
            const unsigned weight = weight_[i] + weight_[i + 1];
            unsigned place = j;
            while (place > 0 && weight < weight_[place - 1]) --place;
            std::memmove(&weight_[place + 1], &weight_[place], (j - place) * sizeof(weight_[0]));
            std::memmove(&child_[place + 1], &child_[place], (j - place) * sizeof(child_[0]));
            weight_[place] = static_cast<std::uint16_t>(weight);
            child_[place] = static_cast<std::uint16_t>(i);
        }
        for (unsigned i = 0; i < Nodes; ++i) {
            const unsigned c = child_[i];
            parent_[c] = static_cast<std::uint16_t>(i);
            if (c < Nodes) parent_[c + 1] = static_cast<std::uint16_t>(i);
        }
    }

    std::array<std::uint16_t, Nodes + 1> weight_{};
    std::array<std::uint16_t, Nodes> child_{};
    std::array<std::uint16_t, Nodes + Symbols> parent_{};
};

HuffmanTable PositionCode() {
    std::array<std::uint8_t, 64> lengths{};
    for (unsigned s = 0; s < 64; ++s)
        lengths[s] = s < 1 ? 3 : s < 4 ? 4 : s < 12 ? 5 : s < 24 ? 6 : s < 48 ? 7 : 8;
    HuffmanTable table;
    table.Build(lengths);
    return table;
}

}  // namespace

DecodeError DecodeDynamic(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
    static const HuffmanTable positions = PositionCode();
    AdaptiveCode code;
    MsbBitReader bits(packed);
    // The window's blanks stand before the member, so that a match may reach into them.
    std::vector<std::uint8_t> text(Window + out.size(), ' ');
    std::size_t at = Window;
    while (at < text.size()) {
        if (bits.Overrun()) return DecodeError::Truncated;
        const unsigned symbol = code.Decode(bits);
        if (symbol < 256) {
            text[at++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        const std::size_t length = symbol - 256 + MinMatch;
        const std::size_t distance = (positions.Decode(bits) << 6 | bits.Read(6)) + 1;
        if (length > text.size() - at) return DecodeError::BadLength;
        for (std::size_t i = 0; i < length; ++i, ++at) text[at] = text[at - distance];
    }
    if (bits.Overrun()) return DecodeError::Truncated;
    std::copy(text.begin() + Window, text.end(), out.begin());
    return DecodeError::None;
}

}  // namespace lzh
