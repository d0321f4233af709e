// Deflate64: the Deflate format of RFC 1951 with three changes. The window is 64K, length code
// 285 takes 16 extra bits over a base of 3 (instead of standing for 258), and distance codes 30
// and 31 (base 32769 and 49153, 14 extra bits) are valid.
#include <array>

#include "platform/archive/archive_engine.h"
#include "platform/archive/bit_reader.h"
#include "platform/archive/zip/huffman_table.h"
#include "platform/archive/zip/zip_decoders.h"

namespace zipfmt {
namespace {

// Indexed by symbol minus 257; the match length is the base plus the extra bits read raw. Symbol
// 265 is index 8, base 11 with one extra bit, so it means 11 or 12.
constexpr std::array<std::uint16_t, 29> LengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                      67, 83, 99, 115, 131, 163, 195, 227, 3};
constexpr std::array<std::uint8_t, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
// Indexed by distance symbol, together with DistanceExtra. Symbol 4 means 5 or 6, and symbol 31
// reaches at most 49153 + 16383 = 65536, the full window.
constexpr std::array<std::uint16_t, 32> DistanceBase = {
    1,    2,    3,    4,    5,    7,     9,     13,    17,    25,   33,
    49,   65,   97,   129,  193,  257,   385,   513,   769,   1025, 1537,
    2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr std::array<std::uint8_t, 32> DistanceExtra = {0,  0,  0,  0,  1,  1,  2,  2,  3,  3, 4,
                                                        4,  5,  5,  6,  6,  7,  7,  8,  8,  9, 9,
                                                        10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
// Lengths of the code-length code arrive in this order, so a block can leave out the tail, whose
// entries then stay 0.
constexpr std::array<std::uint8_t, 19> CodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};
constexpr int EndOfBlock = 256;

// Decodes one member, block by block. The reader and the output are shared by all blocks, so a
// match may reach into what an earlier block wrote. Each write is checked first to keep
// out_.size() at or below expected_, which is why expected_ - out_.size() cannot wrap. Run moves
// the output away, so an object serves for one run.
class Inflater {
public:
    Inflater(std::span<const std::uint8_t> input, std::size_t expectedSize)
        : reader_(input), expected_(expectedSize) {
        out_.reserve(expectedSize);
    }

    DecodeResult Run() {
        bool last = false;
        while (!last) {
            last = reader_.Read(1) != 0;
            const std::uint32_t type = reader_.Read(2);
            // Block type 3 matches none of the cases below and keeps this error.
            DecodeError error = DecodeError::BadData;
            if (type == 0) error = Stored();
            if (type == 1) error = Fixed();
            if (type == 2) error = Dynamic();
            // Overrun takes precedence over the block's own result, since damage found in bits
            // beyond the input really means the input ended early.
            if (reader_.Overrun()) error = DecodeError::Truncated;
            if (error != DecodeError::None) return DecodeFailure(error);
        }
        // Blocks cannot write past expected_, so this catches output that ends short.
        if (out_.size() != expected_) return DecodeFailure(DecodeError::BadData);
        return DecodeResult{DecodeError::None, std::move(out_)};
    }

private:
    DecodeError Stored() {
        // The length fields and the raw bytes start on a byte boundary; the rest of the header's
        // byte is dropped.
        reader_.AlignToByte();
        const std::uint32_t length = reader_.Read(16);
        const std::uint32_t complement = reader_.Read(16);
        if (reader_.Overrun()) return DecodeError::Truncated;
        // The second field is the ones' complement of the first: length 5 must come with 0xFFFA.
        if ((length ^ 0xFFFF) != complement) return DecodeError::BadData;
        // Checked before the resize, so a stored length cannot grow the output beyond the expected
        // size.
        if (length > expected_ - out_.size()) return DecodeError::BadData;
        const std::size_t start = out_.size();
        out_.resize(start + length);
        if (!reader_.ReadBytes(length, out_.data() + start)) return DecodeError::Truncated;
        return DecodeError::None;
    }

    DecodeError Fixed() {
        // The fixed tables do not depend on the stream, so they are built at the first fixed block
        // and kept for later ones.
        if (!fixedBuilt_) {
            std::array<std::uint8_t, 288> literal{};
            for (std::size_t i = 0; i < literal.size(); ++i) {
                // All 288 lengths are needed to fill the code space, though symbols 286 and 287
                // have no length entry and are refused in Codes.
                literal[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
            }
            std::array<std::uint8_t, 32> distance{};
            distance.fill(5);
            fixedLiteral_.BuildCanonical(literal);
            fixedDistance_.BuildCanonical(distance);
            fixedBuilt_ = true;
        }
        return Codes(fixedLiteral_, fixedDistance_);
    }

    DecodeError Dynamic() {
        const unsigned literalCount = reader_.Read(5) + 257;
        const unsigned distanceCount = reader_.Read(5) + 1;
        const unsigned codeLengthCount = reader_.Read(4) + 4;
        // Five bits can give up to 288, but lengths has room for 286 literal and length symbols
        // plus 32 distances.
        if (literalCount > 286) return DecodeError::BadData;
        std::array<std::uint8_t, 19> codeLengthLengths{};
        for (unsigned i = 0; i < codeLengthCount; ++i) {
            codeLengthLengths[CodeLengthOrder[i]] = static_cast<std::uint8_t>(reader_.Read(3));
        }
        if (reader_.Overrun()) return DecodeError::Truncated;
        HuffmanTable codeLengths;
        if (!codeLengths.BuildCanonical(codeLengthLengths)) return DecodeError::BadData;

        std::array<std::uint8_t, 286 + 32> lengths{};
        const unsigned total = literalCount + distanceCount;
        // Literal and distance lengths form one sequence, so a repeat may run across the boundary
        // between them. The split is made only once all total lengths are known.
        for (unsigned i = 0; i < total;) {
            const int symbol = codeLengths.Decode(reader_);
            if (symbol == HuffmanTable::Truncated) return DecodeError::Truncated;
            if (symbol < 0) return DecodeError::BadData;
            if (symbol < 16) {
                lengths[i++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t value = 0;
            unsigned repeat = 0;
            if (symbol == 16) {
                // Symbol 16 repeats the preceding length, and at the start there is none.
                if (i == 0) return DecodeError::BadData;
                value = lengths[i - 1];
                repeat = 3 + reader_.Read(2);
            } else if (symbol == 17) {
                repeat = 3 + reader_.Read(3);
            } else {
                // Symbol 18 writes a run of zeros: raw bits of 5 give 11 + 5 = 16 unused symbols.
                // Like symbol 17, it leaves value at 0.
                repeat = 11 + reader_.Read(7);
            }
            if (reader_.Overrun()) return DecodeError::Truncated;
            // i is below total here, so the subtraction cannot wrap, and the check keeps the run
            // inside lengths.
            if (repeat > total - i) return DecodeError::BadData;
            for (unsigned k = 0; k < repeat; ++k) lengths[i++] = value;
        }
        // Without a code for symbol 256 the block could never end properly. The index is in the
        // literal part, as literalCount is at least 257.
        if (lengths[EndOfBlock] == 0) return DecodeError::BadData;
        std::span<const std::uint8_t> all(lengths.data(), total);
        if (!literal_.BuildCanonical(all.first(literalCount))) return DecodeError::BadData;
        // A block of literals only may have no distance codes at all.
        auto distances = all.subspan(literalCount);
        bool anyDistance = false;
        for (std::uint8_t length : distances) anyDistance = anyDistance || length != 0;
        if (anyDistance && !distance_.BuildCanonical(distances)) return DecodeError::BadData;
        // BuildCanonical refuses a set with no used symbol, so an empty table is assigned instead.
        // It also replaces the previous block's distances; Decode answers Invalid on it, making
        // any match in this block bad data.
        if (!anyDistance) distance_ = HuffmanTable{};
        return Codes(literal_, distance_);
    }

    // Decodes symbols until the end-of-block code. For a match the reads must keep the stream's
    // order: length symbol, its extra bits, distance symbol, its extra bits.
    DecodeError Codes(const HuffmanTable& literal, const HuffmanTable& distance) {
        for (;;) {
            const int symbol = literal.Decode(reader_);
            if (symbol == HuffmanTable::Truncated) return DecodeError::Truncated;
            if (symbol < 0) return DecodeError::BadData;
            if (symbol < 256) {
                if (out_.size() == expected_) return DecodeError::BadData;
                out_.push_back(static_cast<std::uint8_t>(symbol));
                continue;
            }
            if (symbol == EndOfBlock) return DecodeError::None;
            const unsigned lengthCode = static_cast<unsigned>(symbol) - 257;
            if (lengthCode >= LengthBase.size()) return DecodeError::BadData;
            const std::size_t length =
                LengthBase[lengthCode] + reader_.Read(LengthExtra[lengthCode]);
            const int distanceSymbol = distance.Decode(reader_);
            if (distanceSymbol == HuffmanTable::Truncated) return DecodeError::Truncated;
            if (distanceSymbol < 0) return DecodeError::BadData;
            // A distance table has at most 32 symbols, one per entry of DistanceBase.
            const auto distanceCode = static_cast<std::size_t>(distanceSymbol);
            const std::size_t dist =
                DistanceBase[distanceCode] + reader_.Read(DistanceExtra[distanceCode]);
            // Extra bits read past the end would give a false length or distance, so truncation is
            // ruled out before either is judged.
            if (reader_.Overrun()) return DecodeError::Truncated;
            // A match must start inside the output written so far and end within the expected
            // size; unlike Explode, nothing before the start reads as zero.
            if (dist > out_.size() || length > expected_ - out_.size()) {
                return DecodeError::BadData;
            }
            const std::size_t from = out_.size() - dist;
            // Copied one byte at a time because source and destination may overlap: distance 1
            // with length 4 repeats the last byte four times, reading bytes this loop has just
            // written.
            for (std::size_t k = 0; k < length; ++k) out_.push_back(out_[from + k]);
        }
    }

    LsbBitReader reader_;
    std::size_t expected_;
    std::vector<std::uint8_t> out_;
    // literal_ and distance_ are replaced by each dynamic block, while the fixed pair is separate
    // so that it survives them.
    HuffmanTable literal_, distance_, fixedLiteral_, fixedDistance_;
    bool fixedBuilt_ = false;
};

}  // namespace

DecodeResult Inflate64(std::span<const std::uint8_t> input, std::size_t expectedSize) {
    // Tested before the Inflater is made, because its constructor reserves expectedSize bytes.
    if (expectedSize > MaxMemberSize) return DecodeFailure(DecodeError::TooLarge);
    return Inflater(input, expectedSize).Run();
}

}  // namespace zipfmt
