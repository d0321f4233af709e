// Method 10, PAK's crushing: LZW whose table, once full, reuses the string least in use, with
// codes that are sent with a literal flag while literals are common; the run-length expansion
// follows.
//
// Format notes:
// - Bits are read least significant first. The code width starts at 1 bit. Code 256 ends the
//   data; the strings take 257 to 8191, each the string of the code before plus the first byte
//   of its own (the code about to be defined: the last string plus its own first byte).
// - While fewer than 375 of the last 500 codes were strings, each code is a flag bit, then a
//   literal in 8 bits (flag 0) or a string as its number above 256 in the code width (flag 1).
//   Otherwise every code is the width wide, literals with their bits inverted.
// - The width grows by one once the strings defined reach a bound: 2^width in flagged codes,
//   2^width - 256 in plain ones; a change of mode sets the bound afresh for the current width.
// - Every string carries a use count: a code sets it to 4 on its string and each prefix of it;
//   a new string starts at 2. With the table full, the new string replaces one found by walking
//   on from where the last walk stopped, lowering each count on the way: the lowest count seen
//   when a count reaches 0, or after a whole round. The replaced slot takes the last code as
//   its prefix before the first byte of the new code is looked up, so the new code's string
//   may pass through it.
#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <vector>

#include "platform/archive/arc/arc_decode.h"
#include "platform/archive/arc/arc_output.h"
#include "platform/archive/bit_reader.h"

namespace arc {
namespace {

constexpr int TableSize = 8192;
constexpr int EndCode = 256;
constexpr int FirstString = 257;
constexpr int RecentWindow = 500;
constexpr int ManyStrings = 375;
constexpr int NoParent = -1;

class CrushTable {
public:
    CrushTable() : parent_(TableSize, NoParent), byte_(TableSize), usage_(TableSize) {
        for (int c = 0; c < 256; ++c)
            byte_[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
    }

    int Count() const { return count_; }
    bool Full() const { return count_ == TableSize; }

    // False for a code the table cannot take now.
    bool Valid(int code) const {
        return code < TableSize && (code < count_ || (code == count_ && previous_ >= 0));
    }

    // The string's first byte, or nothing for a loop that damaged data tied.
    std::optional<std::uint8_t> FirstByte(int code) const {
        for (int steps = 0; steps < TableSize; ++steps) {
            const int up = parent_[Index(code)];
            if (up < 0) return byte_[Index(code)];
            code = up;
        }
        return std::nullopt;
    }

    bool MarkInUse(int code) {
        for (int steps = 0; code >= 0; ++steps, code = parent_[Index(code)]) {
            if (steps == TableSize) return false;
            usage_[Index(code)] = 4;
        }
        return true;
    }

    // Pre: Valid(code). Adds or, with the table full, replaces; false for damaged data.
    bool Take(int code) {
        if (previous_ < 0) {
            previous_ = code;
            return true;
        }
        const bool full = Full();
        const int slot = full ? LeastUsed() : count_;
        const bool defining = !full && code == slot;
        if (!full) ++count_;
        // The first byte comes from the table as it is once the slot has its new prefix.
        const int prefix = previous_;
        parent_[Index(slot)] = prefix;
        const std::optional<std::uint8_t> first = FirstByte(defining ? prefix : code);
        if (!first) return false;
        byte_[Index(slot)] = *first;
        usage_[Index(slot)] = 2;
        previous_ = code;
        return true;
    }

    // The string of the code last taken, in order, into out; false for a loop.
    bool StringOf(int code, std::vector<std::uint8_t>& out) const {
        out.clear();
        for (; code >= 0; code = parent_[Index(code)]) {
            if (out.size() == TableSize) return false;
            out.push_back(byte_[Index(code)]);
        }
        std::reverse(out.begin(), out.end());
        return true;
    }

private:
    static std::size_t Index(int code) { return static_cast<std::size_t>(code); }

    int LeastUsed() {
        int least = FirstString;
        int lowest = INT_MAX;
        int index = usageIndex_;
        do {
            if (++index == TableSize) index = FirstString;
            if (usage_[Index(index)] < lowest) {
                least = index;
                lowest = usage_[Index(index)];
            }
            if (--usage_[Index(index)] == 0) break;
        } while (index != usageIndex_);
        usageIndex_ = index;
        return least;
    }

    std::vector<int> parent_;
    std::vector<std::uint8_t> byte_;
    std::vector<int> usage_;
    int count_ = FirstString;
    int previous_ = NoParent;
    int usageIndex_ = FirstString;
};

}  // namespace

DecodeError Uncrush(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
    Rle90Output output(out);
    LsbBitReader bits(packed);
    CrushTable table;
    std::array<bool, RecentWindow> recent{};
    int recentStrings = 0;
    std::size_t ring = 0;
    unsigned width = 1;
    int bump = 2;
    bool flagged = true;
    std::vector<std::uint8_t> string;
    // The end code may be missing: the data can end with the member's last byte.
    while (!output.Complete()) {
        int code = 0;
        if (flagged) {
            code = bits.Read(1) ? static_cast<int>(bits.Read(width)) + 256
                                : static_cast<int>(bits.Read(8));
        } else {
            code = static_cast<int>(bits.Read(width));
            if (code < 256) code ^= 0xFF;
        }
        if (bits.Overrun()) return DecodeError::Truncated;
        if (code == EndCode) return output.Finish();
        if (!table.Valid(code)) return DecodeError::BadData;
        if (code < table.Count() && !table.MarkInUse(code)) return DecodeError::BadData;

        if (recent[ring]) --recentStrings;
        recent[ring] = code > 255;
        if (recent[ring]) ++recentStrings;
        ring = (ring + 1) % RecentWindow;
        if (const bool manyLiterals = recentStrings < ManyStrings; manyLiterals != flagged) {
            flagged = manyLiterals;
            bump = (1 << width) - (flagged ? 0 : 256);
        }

        if (!table.Take(code) || !table.StringOf(code, string)) return DecodeError::BadData;
        for (std::uint8_t byte : string) {
            if (!output.Put(byte)) return output.Finish();
        }
        if (table.Count() - FirstString >= bump) {
            ++width;
            bump = (1 << width) - (flagged ? 0 : 256);
        }
    }
    return DecodeError::None;
}

}  // namespace arc
