// Implode (method 6): LZ77 over a 4K or 8K window whose literals (optionally), lengths and
// distances are coded with Shannon-Fano trees stored at the start of the member.
//
// Format notes:
// - A tree is stored as a byte count minus one, then bytes of (codes - 1) << 4 | (length - 1),
//   which give the code lengths of the values in order.
// - Codes are assigned longest first, counting up from zero in steps of 2^(16 - length); the
//   stream holds each code's bits from the most significant one.
// - Distances are one plus (tree code << 6 or 7 | the 6 or 7 raw low bits read first). Length
//   symbol 63 takes 8 more raw bits. The minimum match is 3 with a literal tree, else 2.
// - Matches may reach before the start of the member; those bytes read as zero.
#include <algorithm>
#include <array>
#include <numeric>

#include "platform/archive/archive_engine.h"
#include "platform/archive/bit_reader.h"
#include "platform/archive/zip/huffman_table.h"
#include "platform/archive/zip/zip_decoders.h"

namespace zipfmt {
namespace {

// Reads one stored tree of `size` values into a decode table.
DecodeError ReadTree(LsbBitReader& reader, std::size_t size, HuffmanTable& table) {
    std::array<std::uint8_t, 256> lengths{};
    const unsigned groups = reader.Read(8) + 1;
    std::size_t value = 0;
    for (unsigned g = 0; g < groups; ++g) {
        const std::uint32_t byte = reader.Read(8);
        const unsigned count = (byte >> 4) + 1;
        const std::uint8_t length = static_cast<std::uint8_t>((byte & 0x0F) + 1);
        if (count > size - value) return DecodeError::BadData;
        for (unsigned k = 0; k < count; ++k) lengths[value++] = length;
    }
    if (reader.Overrun()) return DecodeError::Truncated;
    if (value != size) return DecodeError::BadData;

    // Values in order of length, then value; codes are handed out from the last one back.
    std::array<std::uint16_t, 256> order{};
    std::iota(order.begin(), order.begin() + size, std::uint16_t{0});
    std::stable_sort(order.begin(), order.begin() + size,
                     [&](std::uint16_t a, std::uint16_t b) { return lengths[a] < lengths[b]; });
    std::array<std::uint16_t, 256> codes{};
    std::uint32_t code = 0;
    std::uint32_t increment = 0;
    unsigned lastLength = 0;
    for (std::size_t i = size; i-- > 0;) {
        const std::uint16_t symbol = order[i];
        code += increment;
        if (lengths[symbol] != lastLength) {
            lastLength = lengths[symbol];
            increment = std::uint32_t{1} << (16 - lastLength);
        }
        if (code > 0xFFFF) return DecodeError::BadData;  // the lengths overflow the code space
        const auto top = static_cast<std::uint16_t>(code >> (16 - lastLength));
        codes[symbol] = ReverseBits(top, lastLength);
    }
    if (!table.Build(std::span(lengths).first(size), std::span(codes).first(size))) {
        return DecodeError::BadData;
    }
    return DecodeError::None;
}

DecodeError Symbol(const HuffmanTable& table, LsbBitReader& reader, unsigned& symbol) {
    const int decoded = table.Decode(reader);
    if (decoded == HuffmanTable::Truncated) return DecodeError::Truncated;
    if (decoded < 0) return DecodeError::BadData;
    symbol = static_cast<unsigned>(decoded);
    return DecodeError::None;
}

}  // namespace

DecodeResult Explode(std::span<const std::uint8_t> input, std::size_t expectedSize,
                     ExplodeOptions options) {
    if (expectedSize > MaxMemberSize) return DecodeFailure(DecodeError::TooLarge);
    LsbBitReader reader(input);
    HuffmanTable literals, lengths, distances;
    DecodeError error = DecodeError::None;
    if (options.literalTree) error = ReadTree(reader, 256, literals);
    if (error == DecodeError::None) error = ReadTree(reader, 64, lengths);
    if (error == DecodeError::None) error = ReadTree(reader, 64, distances);
    if (error != DecodeError::None) return DecodeFailure(error);

    const unsigned lowBits = options.largeWindow ? 7 : 6;
    const std::size_t minMatch = options.literalTree ? 3 : 2;
    std::vector<std::uint8_t> out;
    out.reserve(expectedSize);
    while (out.size() < expectedSize) {
        if (reader.Read(1) != 0) {
            unsigned literal = 0;
            if (options.literalTree) {
                error = Symbol(literals, reader, literal);
            } else {
                literal = reader.Read(8);
            }
            if (error != DecodeError::None) return DecodeFailure(error);
            out.push_back(static_cast<std::uint8_t>(literal));
        } else {
            const std::uint32_t low = reader.Read(lowBits);
            unsigned high = 0, length = 0;
            error = Symbol(distances, reader, high);
            if (error == DecodeError::None) error = Symbol(lengths, reader, length);
            if (error != DecodeError::None) return DecodeFailure(error);
            std::size_t count = length + minMatch + (length == 63 ? reader.Read(8) : 0);
            const std::size_t distance = ((std::size_t{high} << lowBits) | low) + 1;
            count = std::min(count, expectedSize - out.size());
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t at = out.size();
                out.push_back(at >= distance ? out[at - distance] : 0);
            }
        }
        if (reader.Overrun()) return DecodeFailure(DecodeError::Truncated);
    }
    return DecodeResult{DecodeError::None, std::move(out)};
}

}  // namespace zipfmt
