// Method 4, squeezing: a Huffman code over the run-length packed bytes and an end symbol.
//
// Format notes:
// - A 16-bit count of tree nodes (at most 256), then per node two 16-bit signed children: a
//   child n >= 0 is node n, a child -(s + 1) is the leaf of symbol s, and symbol 256 ends the
//   data. No nodes at all means empty data.
// - The codes are read from node 0, one bit per step, each byte's least significant bit first.
// - The end symbol is not always sent: the archivers that leave it out end the data with the
//   member's last byte and pad the last byte with bits that may read as more codes.
#include <array>

#include "platform/archive/arc/arc_decode.h"
#include "platform/archive/arc/arc_output.h"
#include "platform/archive/bit_reader.h"
#include "platform/archive/byte_reader.h"

namespace arc {
namespace {

constexpr unsigned EndSymbol = 256;
constexpr unsigned MaxNodes = 256;

struct Node {
    std::array<std::int16_t, 2> child{};
};

}  // namespace

DecodeError Unsqueeze(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
    archive::ByteReader header(packed);
    auto count = header.U16();
    if (!count) return DecodeError::Truncated;
    if (*count > MaxNodes) return DecodeError::BadTable;
    std::array<Node, MaxNodes> nodes{};
    for (unsigned n = 0; n < *count; ++n) {
        for (std::int16_t& child : nodes[n].child) {
            auto value = header.U16();
            if (!value) return DecodeError::Truncated;
            child = static_cast<std::int16_t>(*value);
            bool isNode = child >= 0 && child < *count;
            bool isLeaf = child < 0 && -(child + 1) <= static_cast<int>(EndSymbol);
            if (!isNode && !isLeaf) return DecodeError::BadTable;
        }
    }
    Rle90Output output(out);
    if (*count == 0) return output.Finish();
    LsbBitReader bits(packed.subspan(header.Position()));
    while (!output.Complete()) {
        // Every step takes a bit, so even a tree with a cycle ends when the data does.
        int node = 0;
        do {
            node = nodes[static_cast<unsigned>(node)].child[bits.Read(1)];
            if (bits.Overrun()) return DecodeError::Truncated;
        } while (node >= 0);
        auto symbol = static_cast<unsigned>(-(node + 1));
        if (symbol == EndSymbol) return output.Finish();
        if (!output.Put(static_cast<std::uint8_t>(symbol))) return output.Finish();
    }
    return DecodeError::None;
}

}  // namespace arc
