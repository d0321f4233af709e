// The adaptive Huffman code of -lh1- and -lh2-: a code tree reshaped after every symbol by the
// counts of the symbols decoded so far, so that an encoder and a decoder making the same changes
// keep the same code without ever sending it.
//
// Format notes:
// - The nodes sit in an array, the root first, in order of weight: no node outweighs one before
//   it. Two siblings sit side by side; a 1 bit leads to the first of them, a 0 bit to the second.
// - A full tree of n symbols starts with every leaf of weight 1, symbol i at place 2n - 2 - i,
//   and the nodes n - 2 down to 0 over the pairs from the end of the array up.
// - Counting a symbol walks from its leaf to the root, not counting the root: each node first
//   changes place, subtree and all, with the first node of its weight, then gains 1.
// - A growing tree (-lh2-'s positions) starts with symbol 0 alone at the root, of weight 1, and
//   a symbol joins it by splitting the last node: that node's leaf moves to the next place, the
//   new leaf of weight 0 to the one after it, and the new symbol is counted at once.
// - After 0x8000 counts the tree is built again: the leaves' weights are halved, rounding up,
//   and from the lightest up each two lightest nodes get a parent, placed after every node that
//   does not outweigh it. The count starts again from the sum of the weights.
#pragma once

#include <array>
#include <cstdint>

#include "platform/archive/bit_reader.h"

namespace lzh {

class AdaptiveTree {
public:
    static constexpr unsigned MaxSymbols = 314;

    // Every symbol below symbols, each counted once. Pre: 2 <= symbols <= MaxSymbols.
    static AdaptiveTree Full(unsigned symbols);
    // Symbol 0 alone, its code no bits long; the others join through Add().
    static AdaptiveTree Growing();

    // Reads one symbol's code; the tree does not change.
    unsigned Decode(MsbBitReader& bits) const {
        unsigned place = 0;
        while (content_[place] >= 0) place = static_cast<unsigned>(content_[place]) + 1 - bits.Read(1);
        return static_cast<unsigned>(~content_[place]);
    }

    // Pre: the tree holds symbol.
    void Count(unsigned symbol);
    // Pre: symbol < MaxSymbols, the tree does not hold it and is not full.
    void Add(unsigned symbol);

private:
    static constexpr unsigned MaxNodes = 2 * MaxSymbols - 1;
    static constexpr unsigned RebuildAt = 0x8000;

    AdaptiveTree() = default;
    void Swap(unsigned a, unsigned b);
    void Link(unsigned place);
    void Rebuild();

    // Invariant: content_[p] >= 0 is the place of p's first child, the second following it;
    // content_[p] < 0 is ~symbol of a leaf; leaf_ and parent_ agree with content_.
    std::array<std::uint16_t, MaxNodes + 1> weight_{};
    std::array<std::int16_t, MaxNodes + 1> content_{};
    std::array<std::uint16_t, MaxNodes + 1> parent_{};
    std::array<std::uint16_t, MaxSymbols> leaf_{};
    unsigned nodes_ = 0;
    unsigned counted_ = 0;
};

}  // namespace lzh
