// Small encoders for the LHA methods with Huffman codes that no archiver here makes: -lh1- and
// -lh2- (adaptive codes) and -lh3- (a code per block), written from the encoder's side: items in,
// a stream out, for the reference extractors to read. An item's value is the match's
// distance - 1.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <map>
#include <queue>
#include <vector>

#include "platform/archive/lzh/lzh_builder.h"

namespace lzhtest {

// The adaptive code as a tree of linked nodes and a list of them in order of weight (the root
// first), each node's place in the list deciding its bit: a first child is reached by a 1.
class LinkedAdaptiveCode {
public:
    // Every symbol below symbols, or (symbols 0) a tree of symbol 0 alone that grows.
    explicit LinkedAdaptiveCode(unsigned symbols) {
        if (symbols == 0) {
            order_.push_back(NewLeaf(0, 1));
            return;
        }
        std::vector<int> queue;  // lightest first
        for (unsigned s = 0; s < symbols; ++s) queue.push_back(NewLeaf(s, 1));
        order_.resize(2 * symbols - 1);
        // The leaves fill the list from its end; each parent goes before the nodes built so far.
        for (unsigned s = 0; s < symbols; ++s) order_[2 * symbols - 2 - s] = queue[s];
        int place = static_cast<int>(symbols) - 2;
        for (int second = static_cast<int>(2 * symbols - 2); place >= 0; --place, second -= 2)
            order_[place] = NewParent(order_[second - 1], order_[second]);
        counted_ = symbols;
    }

    void Encode(unsigned symbol, MsbWriter& w) {
        std::vector<unsigned> bits;
        for (int n = leaf_.at(symbol); nodes_[n].parent >= 0; n = nodes_[n].parent)
            bits.push_back(nodes_[nodes_[n].parent].first == n ? 1 : 0);
        for (std::size_t i = bits.size(); i-- > 0;) w.Put(bits[i], 1);
        Count(symbol);
    }

    bool Holds(unsigned symbol) const { return leaf_.count(symbol) != 0; }

    void Add(unsigned symbol) {
        const int old = order_.back();
        const int added = NewLeaf(symbol, 0);
        const int parent = nodes_[old].parent;
        const int split = NewParent(old, added);
        nodes_[split].weight = nodes_[old].weight;
        nodes_[split].parent = parent;
        if (parent >= 0) (nodes_[parent].first == old ? nodes_[parent].first : nodes_[parent].second) = split;
        order_.back() = split;
        order_.push_back(old);
        order_.push_back(added);
        Count(symbol);
    }

private:
    struct Node {
        int parent = -1, first = -1, second = -1;
        int symbol = -1;
        unsigned weight = 0;
    };

    int NewLeaf(unsigned symbol, unsigned weight) {
        nodes_.push_back(Node{-1, -1, -1, static_cast<int>(symbol), weight});
        leaf_[symbol] = static_cast<int>(nodes_.size() - 1);
        return static_cast<int>(nodes_.size() - 1);
    }
    int NewParent(int first, int second) {
        nodes_.push_back(Node{-1, first, second, -1, nodes_[first].weight + nodes_[second].weight});
        const int n = static_cast<int>(nodes_.size() - 1);
        nodes_[first].parent = nodes_[second].parent = n;
        return n;
    }
    std::size_t PlaceOf(int n) const {
        return static_cast<std::size_t>(std::find(order_.begin(), order_.end(), n) - order_.begin());
    }

    // Exchanges two nodes' places in the list and in their parents.
    void Exchange(int a, int b) {
        std::swap(order_[PlaceOf(a)], order_[PlaceOf(b)]);
        int& slotA = nodes_[nodes_[a].parent].first == a ? nodes_[nodes_[a].parent].first
                                                          : nodes_[nodes_[a].parent].second;
        int& slotB = nodes_[nodes_[b].parent].first == b ? nodes_[nodes_[b].parent].first
                                                          : nodes_[nodes_[b].parent].second;
        std::swap(slotA, slotB);
        std::swap(nodes_[a].parent, nodes_[b].parent);
    }

    void Count(unsigned symbol) {
        if (counted_ == 0x8000) Rebuild();
        for (int n = leaf_.at(symbol); nodes_[n].parent >= 0; n = nodes_[n].parent) {
            std::size_t leader = PlaceOf(n);
            while (leader > 1 && nodes_[order_[leader - 1]].weight == nodes_[n].weight) --leader;
            if (order_[leader] != n) Exchange(n, order_[leader]);
            ++nodes_[n].weight;
        }
        ++counted_;
    }

    void Rebuild() {
        std::vector<int> queue;  // lightest first
        for (std::size_t i = order_.size(); i-- > 0;) {
            Node& node = nodes_[order_[i]];
            if (node.symbol < 0) continue;
            node.weight = (node.weight + 1) / 2;
            queue.push_back(order_[i]);
        }
        for (std::size_t lightest = 0; queue.size() < order_.size(); lightest += 2) {
            const int parent = NewParent(queue[lightest + 1], queue[lightest]);
            std::size_t at = queue.size();
            while (at > 0 && nodes_[parent].weight < nodes_[queue[at - 1]].weight) --at;
            queue.insert(queue.begin() + static_cast<long>(at), parent);
        }
        order_.assign(queue.rbegin(), queue.rend());
        nodes_[order_[0]].parent = -1;
        counted_ = nodes_[order_[0]].weight;
    }

    std::vector<Node> nodes_;
    std::vector<int> order_;
    std::map<unsigned, int> leaf_;
    unsigned counted_ = 0;
};

// Items to an -lh1- stream: the position's upper 6 bits in the fixed code, the lower 6 plain.
inline Bytes EncodeLh1(const std::vector<Item>& items) {
    MsbWriter w;
    LinkedAdaptiveCode code(314);
    for (const Item& item : items) {
        if (item.literal) {
            code.Encode(item.value, w);
            continue;
        }
        code.Encode(256 + item.length - 3, w);
        // Canonical codes for the lengths 3 (1 symbol), 4 (3), 5 (8), 6 (12), 7 (24), 8 (16).
        const unsigned upper = item.value >> 6;
        static constexpr std::array<unsigned, 6> firstSymbol{0, 1, 4, 12, 24, 48};
        static constexpr std::array<unsigned, 6> firstCode{0, 2, 10, 36, 96, 240};
        unsigned band = 5;
        while (upper < firstSymbol[band]) --band;
        w.Put(firstCode[band] + (upper - firstSymbol[band]), band + 3);
        w.Put(item.value & 63, 6);
    }
    return w.Finish();
}

// The character/length symbol of an item and the bits of its extension (lengths past 284 - 253).
inline void PutSymbol8k(const Item& item, unsigned& symbol, int& extension) {
    symbol = item.literal ? item.value : item.length - 3 + 256;
    extension = -1;
    if (symbol >= 285) {
        extension = static_cast<int>(symbol - 285);
        symbol = 285;
    }
}

// Pre: each match's upper 7 position bits are a symbol the growing position code holds.
inline Bytes EncodeLh2(const std::vector<Item>& items) {
    MsbWriter w;
    LinkedAdaptiveCode chars(286);
    LinkedAdaptiveCode positions(0);
    unsigned next = 1;
    std::size_t at = 0;
    for (const Item& item : items) {
        unsigned symbol;
        int extension;
        PutSymbol8k(item, symbol, extension);
        chars.Encode(symbol, w);
        if (extension >= 0) w.Put(static_cast<unsigned>(extension), 8);
        if (item.literal) {
            ++at;
            continue;
        }
        for (; next < 128 && at > 64 * next; ++next) positions.Add(next);
        assert(positions.Holds(item.value >> 6));
        positions.Encode(item.value >> 6, w);
        w.Put(item.value & 63, 6);
        at += item.length;
    }
    return w.Finish();
}

// Huffman code lengths for the counts (0: unused), at most maxLength long. Pre: two symbols or
// more are used, and the counts are not so skewed as to need longer codes.
inline std::vector<unsigned> CodeLengths(const std::vector<unsigned>& counts, unsigned maxLength) {
    using Group = std::pair<unsigned long, std::vector<unsigned>>;
    std::priority_queue<Group, std::vector<Group>, std::greater<>> heap;
    for (unsigned s = 0; s < counts.size(); ++s)
        if (counts[s] != 0) heap.push({counts[s], {s}});
    std::vector<unsigned> lengths(counts.size(), 0);
    while (heap.size() > 1) {
        Group a = heap.top();
        heap.pop();
        Group b = heap.top();
        heap.pop();
        for (unsigned s : a.second) ++lengths[s];
        for (unsigned s : b.second) ++lengths[s];
        a.second.insert(a.second.end(), b.second.begin(), b.second.end());
        heap.push({a.first + b.first, a.second});
    }
    for (unsigned length : lengths) assert(length <= maxLength);
    (void)maxLength;
    return lengths;
}

// Canonical codes: by length, then by symbol.
inline std::vector<unsigned> CanonicalCodes(const std::vector<unsigned>& lengths) {
    std::vector<unsigned> codes(lengths.size(), 0);
    unsigned code = 0;
    for (unsigned length = 1; length <= 16; ++length, code <<= 1)
        for (unsigned s = 0; s < lengths.size(); ++s)
            if (lengths[s] == length) codes[s] = code++;
    return codes;
}

struct Lh3Block {
    std::vector<Item> items;
    bool fixedPositions = false;  // the fixed position code in place of one sent
};

inline std::vector<unsigned> Lh3FixedPositionLengths() {
    std::vector<unsigned> lengths(128);
    for (unsigned s = 0; s < 128; ++s)
        lengths[s] = s < 1 ? 2 : s < 3 ? 4 : s < 6 ? 5 : s < 13 ? 6 : s < 31 ? 7 : s < 78 ? 8 : 9;
    return lengths;
}

// One code's lengths, or its single symbol after three lengths of 1.
inline void PutLengths(MsbWriter& w, const std::vector<unsigned>& counts, bool presenceBits,
                       unsigned singleBits, std::vector<unsigned>& lengths) {
    const long used = std::count_if(counts.begin(), counts.end(), [](unsigned c) { return c != 0; });
    auto putLength = [&](unsigned length) {
        if (presenceBits) {
            w.Put(length != 0, 1);
            if (length != 0) w.Put(length - 1, 4);
        } else {
            w.Put(length, 4);
        }
    };
    if (used == 1) {
        for (int i = 0; i < 3; ++i) putLength(1);
        const auto symbol = static_cast<unsigned>(
            std::find_if(counts.begin(), counts.end(), [](unsigned c) { return c != 0; }) - counts.begin());
        w.Put(symbol, singleBits);
        lengths.assign(counts.size(), 0);
        return;
    }
    lengths = CodeLengths(counts, presenceBits ? 16 : 15);
    for (unsigned length : lengths) putLength(length);
}

// Pre: a block with matches has two position symbols or more, or uses the fixed code.
inline Bytes EncodeLh3(const std::vector<Lh3Block>& blocks) {
    MsbWriter w;
    for (const Lh3Block& block : blocks) {
        std::vector<unsigned> charCounts(286, 0), positionCounts(128, 0);
        for (const Item& item : block.items) {
            unsigned symbol;
            int extension;
            PutSymbol8k(item, symbol, extension);
            ++charCounts[symbol];
            if (!item.literal) ++positionCounts[item.value >> 6];
        }
        w.Put(static_cast<unsigned>(block.items.size() & 0xFFFF), 16);
        std::vector<unsigned> charLengths, positionLengths;
        PutLengths(w, charCounts, true, 9, charLengths);
        w.Put(block.fixedPositions ? 0 : 1, 1);
        if (block.fixedPositions)
            positionLengths = Lh3FixedPositionLengths();
        else
            PutLengths(w, positionCounts, false, 7, positionLengths);
        const auto charCodes = CanonicalCodes(charLengths);
        const auto positionCodes = CanonicalCodes(positionLengths);
        for (const Item& item : block.items) {
            unsigned symbol;
            int extension;
            PutSymbol8k(item, symbol, extension);
            w.Put(charCodes[symbol], charLengths[symbol]);
            if (extension >= 0) w.Put(static_cast<unsigned>(extension), 8);
            if (item.literal) continue;
            const unsigned upper = item.value >> 6;
            w.Put(positionCodes[upper], positionLengths[upper]);
            w.Put(item.value & 63, 6);
        }
    }
    return w.Finish();
}

}  // namespace lzhtest
