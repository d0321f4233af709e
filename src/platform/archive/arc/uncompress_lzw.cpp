// Methods 8 and 9: LZW with codes that widen from 9 bits as the table fills, up to 12 (8) or
// 13 (9) bits, and a code that clears the table.
//
// Format notes:
// - Codes are packed least significant bit first. They are read in groups: each group is as
//   many bytes as the code width, and a group ends early when the width changes or the table
//   is cleared; the rest of its bytes are padding. A code is read only whole.
// - Codes 0 to 255 are bytes, 256 clears the table; new strings take 257 upwards. The width
//   grows when the next free code no longer fits it; at the widest the table stops growing.
// - After a clear the next code is a byte, and starts the table afresh.
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/archive/arc/arc_decode.h"
#include "platform/archive/arc/arc_output.h"

namespace arc {
namespace {

constexpr unsigned FirstBits = 9;
constexpr unsigned Clear = 256;
constexpr unsigned FirstFree = 257;

// Reads the codes group by group. Invariant: the group lies inside the data.
class GroupedCodes {
public:
    explicit GroupedCodes(std::span<const std::uint8_t> data) : data_(data) {}

    unsigned Width() const { return width_; }

    // The next code starts a new group of bytes, at the given width.
    void NewGroup(unsigned width) {
        groupStart_ += groupBytes_;
        groupBytes_ = 0;
        width_ = width;
    }

    // The next code, or nothing at the end of the data.
    std::optional<unsigned> Next() {
        if (groupBytes_ == 0 || bit_ + width_ > groupBytes_ * 8) {
            if (groupBytes_ != 0) NewGroup(width_);
            groupBytes_ = std::min<std::size_t>(width_, data_.size() - groupStart_);
            bit_ = 0;
            if (groupBytes_ * 8 < width_) return std::nullopt;
        }
        const std::size_t first = groupStart_ + bit_ / 8;
        std::uint32_t window = 0;
        for (std::size_t i = 0; i < 3 && first + i < groupStart_ + groupBytes_; ++i)
            window |= std::uint32_t{data_[first + i]} << (8 * i);
        const unsigned code = (window >> (bit_ % 8)) & ((1u << width_) - 1);
        bit_ += width_;
        return code;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t groupStart_ = 0;
    std::size_t groupBytes_ = 0;
    std::size_t bit_ = 0;
    unsigned width_ = FirstBits;
};

template <typename Output>
DecodeError Decode(std::span<const std::uint8_t> packed, unsigned maxBits, Output& output) {
    const unsigned tableSize = 1u << maxBits;
    std::vector<std::uint16_t> prefix(tableSize);
    std::vector<std::uint8_t> suffix(tableSize);
    std::vector<std::uint8_t> stack(tableSize);
    GroupedCodes codes(packed);
    unsigned next = FirstFree;
    bool haveOld = false;
    unsigned old = 0;
    std::uint8_t first = 0;  // the first byte of the string last written
    for (;;) {
        // The width grows once the next free code is past the widest the width can send.
        if (codes.Width() < maxBits && next > (1u << codes.Width()) - 1)
            codes.NewGroup(codes.Width() + 1);
        std::optional<unsigned> code = codes.Next();
        if (!code) return output.Finish();
        if (*code == Clear) {
            codes.NewGroup(FirstBits);
            next = FirstFree;
            haveOld = false;
            continue;
        }
        if (!haveOld) {
            if (*code > 255) return DecodeError::BadData;
            old = *code;
            first = static_cast<std::uint8_t>(*code);
            haveOld = true;
            if (!output.Put(first)) return output.Finish();
            continue;
        }
        if (*code > next) return DecodeError::BadData;
        // Each string's prefix is an older code, so the walk down ends within the table.
        std::size_t depth = 0;
        unsigned walk = *code;
        if (walk == next) {
            stack[depth++] = first;  // the string being defined: the last one plus its first byte
            walk = old;
        }
        while (walk > 255) {
            stack[depth++] = suffix[walk];
            walk = prefix[walk];
        }
        first = static_cast<std::uint8_t>(walk);
        if (!output.Put(first)) return output.Finish();
        while (depth > 0) {
            if (!output.Put(stack[--depth])) return output.Finish();
        }
        if (next < tableSize) {
            prefix[next] = static_cast<std::uint16_t>(old);
            suffix[next] = first;
            ++next;
        }
        old = *code;
    }
}

}  // namespace

DecodeError UncompressLzw(std::span<const std::uint8_t> packed, unsigned maxBits, bool runLengths,
                          std::span<std::uint8_t> out) {
    if (runLengths) {
        Rle90Output output(out);
        return Decode(packed, maxBits, output);
    }
    PlainOutput output(out);
    return Decode(packed, maxBits, output);
}

}  // namespace arc
