// LZW with codes that widen from 9 bits as the table fills, and a code that clears the table:
// the form of ARC's crunching (method 8) and squashing (9) and of ZOO's method 1. A template
// over where the bytes go (BoundedOutput, or a format's expansion after it).
//
// Format notes:
// - Codes are packed least significant bit first. Codes 0 to 255 are bytes and 256 clears the
//   table; ZOO's 257 ends the data. New strings take the codes after those, one per code read
//   after the first, each the string of the code before plus the first byte of its own.
// - The width grows once the next free code no longer fits it; at the widest the table stops
//   growing. After a clear the width is 9 again and the next code is a byte.
// - ARC reads codes in groups: each group is as many bytes as the code width, and a group ends
//   early when the width changes or the table is cleared, the rest of its bytes padding. ZOO's
//   codes follow each other without a gap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/archive/decode_result.h"

namespace archive {

struct LzwForm {
    unsigned maxBits = 12;
    bool grouped = false;  // ARC's groups of code-width bytes
    bool hasStop = false;  // ZOO's end code, 257
};

namespace lzw {

inline constexpr unsigned FirstBits = 9;
inline constexpr unsigned Clear = 256;
inline constexpr unsigned Stop = 257;

// Reads codes at a width that may change. Invariant: the current group lies inside the data.
class Codes {
public:
    Codes(std::span<const std::uint8_t> data, bool grouped) : data_(data), grouped_(grouped) {}

    unsigned Width() const { return width_; }

    // The codes after this one are width bits wide, in a new group when the form has groups.
    void SetWidth(unsigned width) {
        if (grouped_ && groupBytes_ != 0) {
            groupStart_ += groupBytes_;
            groupBytes_ = 0;
        }
        width_ = width;
    }

    // The next code, or nothing at the end of the data.
    std::optional<unsigned> Next() {
        if (grouped_ && (groupBytes_ == 0 || bit_ + width_ > groupBytes_ * 8)) {
            groupStart_ += groupBytes_;
            groupBytes_ = std::min<std::size_t>(width_, data_.size() - groupStart_);
            bit_ = 0;
        }
        const std::size_t end = grouped_ ? groupBytes_ * 8 : data_.size() * 8;
        if (bit_ + width_ > end) return std::nullopt;
        const std::size_t first = groupStart_ + bit_ / 8;
        std::uint32_t window = 0;
        for (std::size_t i = 0; i < 3 && first + i < data_.size(); ++i)
            window |= std::uint32_t{data_[first + i]} << (8 * i);
        const unsigned code = (window >> (bit_ % 8)) & ((1u << width_) - 1);
        bit_ += width_;
        return code;
    }

private:
    std::span<const std::uint8_t> data_;
    bool grouped_;
    std::size_t groupStart_ = 0;  // in bytes; always 0 without groups
    std::size_t groupBytes_ = 0;
    std::size_t bit_ = 0;  // from the group's start
    unsigned width_ = FirstBits;
};

}  // namespace lzw

// Gives output.Finish() at the end of the data (or at ZOO's end code), BadData for a code that
// no table state allows, or what output stopped with.
template <typename Output>
DecodeError DecodeLzw(std::span<const std::uint8_t> packed, LzwForm form, Output& output) {
    const unsigned tableSize = 1u << form.maxBits;
    const unsigned firstFree = form.hasStop ? lzw::Stop + 1 : lzw::Clear + 1;
    std::vector<std::uint16_t> prefix(tableSize);
    std::vector<std::uint8_t> suffix(tableSize);
    std::vector<std::uint8_t> stack(tableSize);
    lzw::Codes codes(packed, form.grouped);
    unsigned next = firstFree;
    bool haveOld = false;
    unsigned old = 0;
    std::uint8_t first = 0;  // the first byte of the string last written
    for (;;) {
        if (codes.Width() < form.maxBits && next > (1u << codes.Width()) - 1)
            codes.SetWidth(codes.Width() + 1);
        const std::optional<unsigned> code = codes.Next();
        if (!code || (form.hasStop && *code == lzw::Stop)) return output.Finish();
        if (*code == lzw::Clear) {
            codes.SetWidth(lzw::FirstBits);
            next = firstFree;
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
        if (*code > next || (*code > 255 && *code < firstFree)) return DecodeError::BadData;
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

}  // namespace archive
