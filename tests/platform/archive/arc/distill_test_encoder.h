// A small encoder of PAK's distilling (method 11), which no tool here writes: greedy LZ77 matches
// through a hash of three-byte prefixes, one Huffman code over the literals, lengths and end code
// sent as a node table, and the fixed code of a distance's high part. Written from the format's
// description, apart from the engine's decoder, so that an independent extractor can check it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <queue>
#include <string>
#include <vector>

#include "platform/archive/lzw_test_encoder.h"

namespace distilltest {

using Bytes = std::vector<std::uint8_t>;

struct Options {
    bool matches = true;      // false: literals only
    bool endCode = true;      // false: the data ends with the member's last byte
    unsigned maxLength = 60;  // the longest copy, 3 at least
};

namespace detail {

constexpr unsigned End = 256;

// The distance's high part 0 to 63, its bits in the order they are sent.
inline const std::array<const char*, 64>& HighPartCodes() {
    static const std::array<const char*, 64> codes = {
        "000",      "0100",     "0010",     "0011",     "10000",    "01100",    "01010",
        "01110",    "10001",    "01101",    "01011",    "01111",    "101000",   "100100",
        "101100",   "101010",   "100110",   "101110",   "101001",   "100101",   "101101",
        "101011",   "100111",   "101111",   "1100000",  "1110000",  "1101000",  "1100100",
        "1110100",  "1101100",  "1100010",  "1110010",  "1101010",  "1100110",  "1110110",
        "1101110",  "1100001",  "1110001",  "1101001",  "1100101",  "1110101",  "1101101",
        "1100011",  "1110011",  "1101011",  "1100111",  "1110111",  "1101111",  "11110000",
        "11111000", "11110100", "11111100", "11110010", "11111010", "11110110", "11111110",
        "11110001", "11111001", "11110101", "11111101", "11110011", "11111011", "11110111",
        "11111111"};
    return codes;
}

// The plain low bits of a distance once `done` bytes are out.
inline unsigned LowBits(std::size_t done) {
    unsigned bits = 0;
    while (bits < 7 && done + 60 >= (std::size_t{64} << bits)) ++bits;
    return bits;
}

struct Token {
    unsigned symbol = 0;    // a literal, End, or 254 + the copy's length
    unsigned distance = 0;  // a copy's
    std::size_t at = 0;     // the bytes out before it
};

inline std::vector<Token> Parse(const Bytes& in, const Options& options) {
    std::vector<Token> tokens;
    std::map<std::uint32_t, std::vector<std::size_t>> seen;
    auto key = [&](std::size_t i) {
        return std::uint32_t{in[i]} << 16 | std::uint32_t{in[i + 1]} << 8 | in[i + 2];
    };
    std::size_t i = 0;
    while (i < in.size()) {
        unsigned bestLength = 0;
        std::size_t bestDistance = 0;
        if (options.matches && i + 3 <= in.size()) {
            const std::size_t reach = std::min<std::size_t>(64u << LowBits(i), 8192);
            auto found = seen.find(key(i));
            if (found != seen.end()) {
                const auto& places = found->second;
                for (auto p = places.rbegin(); p != places.rend() && p - places.rbegin() < 32;
                     ++p) {
                    const std::size_t distance = i - *p;
                    if (distance > reach) break;
                    unsigned length = 0;
                    while (length < options.maxLength && i + length < in.size() &&
                           in[i + length] == in[i + length - distance])
                        ++length;
                    if (length > bestLength) {
                        bestLength = length;
                        bestDistance = distance;
                    }
                }
            }
        }
        const std::size_t step = bestLength >= 3 ? bestLength : 1;
        if (step == 1) {
            tokens.push_back({in[i], 0, i});
        } else {
            tokens.push_back({254 + bestLength, static_cast<unsigned>(bestDistance), i});
        }
        for (std::size_t j = i; j < i + step; ++j) {
            if (j + 3 <= in.size()) seen[key(j)].push_back(j);
        }
        i += step;
    }
    if (options.endCode) tokens.push_back({End, 0, in.size()});
    return tokens;
}

struct Node {
    unsigned symbol = 0;               // a leaf's
    std::array<int, 2> child{-1, -1};  // a pair's, into the pool
};

// Lays the tree out as the node table: the root's pair last, the rest from 0 in the order met.
struct Layout {
    const std::vector<Node>& pool;
    std::vector<unsigned> nodes;
    std::map<unsigned, std::string> codes;  // each symbol's bits, first sent first
    unsigned next = 0;

    void Place(const Node& pair, unsigned at, const std::string& path) {
        for (unsigned side = 0; side < 2; ++side) {
            const Node& child = pool[static_cast<std::size_t>(pair.child[side])];
            const std::string childPath = path + static_cast<char>('0' + side);
            if (child.child[0] >= 0) {
                const unsigned childAt = next;
                next += 2;
                nodes[at + side] = childAt;
                Place(child, childAt, childPath);
            } else {
                nodes[at + side] = static_cast<unsigned>(nodes.size()) + child.symbol;
                codes[child.symbol] = childPath;
            }
        }
    }
};

}  // namespace detail

inline Bytes Distill(const Bytes& input, const Options& options = {}) {
    using namespace detail;
    const std::vector<Token> tokens = Parse(input, options);
    std::map<unsigned, std::size_t> counts;
    for (const Token& t : tokens) ++counts[t.symbol];
    // A tree needs two leaves: an unused symbol makes up the second.
    if (counts.size() < 2) counts.emplace(counts.count(0) ? 1 : 0, 0);

    // Huffman's merge; ties go by the order of making, for a stable layout.
    std::vector<Node> pool;
    using Item = std::pair<std::pair<std::size_t, std::size_t>, int>;  // count, order, node
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    for (const auto& [symbol, count] : counts) {
        queue.push({{count, pool.size()}, static_cast<int>(pool.size())});
        pool.push_back({symbol, {-1, -1}});
    }
    while (queue.size() > 1) {
        const Item a = queue.top();
        queue.pop();
        const Item b = queue.top();
        queue.pop();
        queue.push({{a.first.first + b.first.first, pool.size()}, static_cast<int>(pool.size())});
        pool.push_back({0, {a.second, b.second}});
    }

    Layout layout{pool, std::vector<unsigned>(2 * (counts.size() - 1)), {}, 0};
    const auto count = static_cast<unsigned>(layout.nodes.size());
    layout.Place(pool.back(), count - 2, "");
    unsigned widest = 0;
    for (unsigned value : layout.nodes) widest = std::max(widest, value);
    unsigned valueBits = 1;
    while ((1u << valueBits) <= widest) ++valueBits;

    bitstest::LsbWriter out;
    out.Put(count, 16);
    out.Put(valueBits, 8);
    for (unsigned value : layout.nodes) out.Put(value, valueBits);
    auto putBits = [&](const std::string& bits) {
        for (char bit : bits) out.Put(bit == '1' ? 1 : 0, 1);
    };
    for (const Token& t : tokens) {
        putBits(layout.codes.at(t.symbol));
        if (t.symbol <= End) continue;
        const unsigned low = LowBits(t.at);
        const unsigned back = t.distance - 1;
        putBits(HighPartCodes()[back >> low]);
        out.Put(back & ((1u << low) - 1), low);
    }
    return out.Finish();
}

}  // namespace distilltest
