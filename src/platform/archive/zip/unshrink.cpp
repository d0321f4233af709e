// Shrink (method 1): LZW with codes of 9 to 13 bits. Code 256 is a control prefix: 256 1 widens
// the codes by one bit, 256 2 is a partial clear, which frees every code above 256 that is no
// other code's prefix. A new code takes the lowest free slot above 256.
//
// Each code's string is kept as a place in the output where it occurs, not as a prefix chain:
// a new code is the previous string plus the byte written right after it, which is already in
// the output. No chain is ever walked, and a freed prefix cannot corrupt a live string.
#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "platform/archive/archive_engine.h"
#include "platform/archive/bit_reader.h"
#include "platform/archive/zip/zip_decoders.h"

namespace zipfmt {
namespace {

constexpr unsigned MinCodeSize = 9;
constexpr unsigned MaxCodeSize = 13;
constexpr std::uint32_t TableSize = 1u << MaxCodeSize;
constexpr std::uint32_t ControlCode = 256;
constexpr std::uint32_t FirstFree = 257;

constexpr std::uint16_t NotLeaf = 0;  // leafAt_ holds a leaf's place in leaves_ plus one

constexpr std::array<std::uint64_t, TableSize / 64> FreeAboveControl() {
    std::array<std::uint64_t, TableSize / 64> free{};
    free.fill(~std::uint64_t{0});
    for (std::uint32_t word = 0; word < ControlCode / 64; ++word) free[word] = 0;
    free[ControlCode / 64] = ~std::uint64_t{0} << (FirstFree % 64);
    return free;
}

struct Code {
    std::uint32_t offset = 0;  // where the string starts in the output
    std::uint32_t length = 0;  // 0: the slot is free
    std::uint16_t prefix = 0;  // the code this one extends, for partial clearing
};

class Unshrinker {
public:
    Unshrinker(std::span<const std::uint8_t> input, std::size_t expectedSize)
        : reader_(input), expected_(expectedSize) {
        out_.reserve(expectedSize);
    }

    DecodeResult Run() {
        while (out_.size() < expected_) {
            const std::uint32_t code = reader_.Read(codeSize_);
            if (reader_.Overrun()) return DecodeFailure(DecodeError::Truncated);
            const DecodeError error = code == ControlCode ? Control() : Emit(code);
            if (error != DecodeError::None) return DecodeFailure(error);
        }
        return DecodeResult{DecodeError::None, std::move(out_)};
    }

private:
    DecodeError Control() {
        const std::uint32_t command = reader_.Read(codeSize_);
        if (reader_.Overrun()) return DecodeError::Truncated;
        if (command == 1) {
            if (codeSize_ == MaxCodeSize) return DecodeError::BadData;
            ++codeSize_;
            return DecodeError::None;
        }
        if (command == 2) {
            PartialClear();
            return DecodeError::None;
        }
        return DecodeError::BadData;
    }

    // Frees the leaves: the codes no live code names as its prefix. They are kept listed as codes
    // come and go, so that a clear costs what it frees and not a walk of the whole table, which
    // data made of clears alone would have repeated for every 18 bits of input.
    void PartialClear() {
        std::vector<std::uint16_t> freed;
        freed.swap(leaves_);
        for (const std::uint16_t c : freed) {
            leafAt_[c] = NotLeaf;
            table_[c].length = 0;
            free_[c / 64] |= std::uint64_t{1} << (c % 64);
        }
        for (const std::uint16_t c : freed) {
            const std::uint16_t prefix = table_[c].prefix;
            if (--named_[prefix] == 0 && prefix >= FirstFree && table_[prefix].length != 0)
                AddLeaf(prefix);
        }
        nextFree_ = FirstFree;
        AdvanceFree();
    }

    // Moves nextFree_ to the lowest free slot at or above it (TableSize when there is none).
    void AdvanceFree() {
        for (std::uint32_t word = nextFree_ / 64; word < free_.size(); ++word) {
            std::uint64_t bits = free_[word];
            if (word == nextFree_ / 64) bits &= ~std::uint64_t{0} << (nextFree_ % 64);
            if (bits != 0) {
                nextFree_ = word * 64 + static_cast<std::uint32_t>(std::countr_zero(bits));
                return;
            }
        }
        nextFree_ = TableSize;
    }

    // Pre: nextFree_ < TableSize.
    void AddCode(Code code) {
        if (leafAt_[code.prefix] != NotLeaf) RemoveLeaf(code.prefix);
        ++named_[code.prefix];
        const std::uint32_t slot = nextFree_;
        table_[slot] = code;
        free_[slot / 64] &= ~(std::uint64_t{1} << (slot % 64));
        if (named_[slot] == 0) AddLeaf(static_cast<std::uint16_t>(slot));
        AdvanceFree();
    }

    void AddLeaf(std::uint16_t c) {
        leaves_.push_back(c);
        leafAt_[c] = static_cast<std::uint16_t>(leaves_.size());
    }

    void RemoveLeaf(std::uint16_t c) {
        const std::uint16_t last = leaves_.back();
        leaves_[leafAt_[c] - 1u] = last;
        leafAt_[last] = leafAt_[c];
        leaves_.pop_back();
        leafAt_[c] = NotLeaf;
    }

    DecodeError Emit(std::uint32_t code) {
        const std::size_t at = out_.size();
        std::uint32_t length = 1;
        if (code < ControlCode) {
            out_.push_back(static_cast<std::uint8_t>(code));
        } else {
            std::uint32_t offset = 0;
            if (table_[code].length != 0) {
                offset = table_[code].offset;
                length = table_[code].length;
            } else if (code == nextFree_ && havePrevious_) {
                // The code being defined by this very step: the previous string plus its own
                // first byte.
                offset = previousOffset_;
                length = previousLength_ + 1;
            } else {
                return DecodeError::BadData;
            }
            const std::size_t count = std::min<std::size_t>(length, expected_ - at);
            for (std::size_t k = 0; k < count; ++k) out_.push_back(out_[offset + k]);
        }
        if (havePrevious_ && nextFree_ < TableSize) {
            AddCode(Code{previousOffset_, previousLength_ + 1,
                         static_cast<std::uint16_t>(previousCode_)});
        }
        havePrevious_ = true;
        previousCode_ = code;
        previousOffset_ = static_cast<std::uint32_t>(at);
        previousLength_ = length;
        return DecodeError::None;
    }

    LsbBitReader reader_;
    std::size_t expected_;
    std::vector<std::uint8_t> out_;
    std::vector<Code> table_ = std::vector<Code>(TableSize);
    // How many live codes name each slot as their prefix; a freed code's slot keeps its count,
    // since the codes that named it still do.
    std::array<std::uint16_t, TableSize> named_{};
    std::vector<std::uint16_t> leaves_;  // live codes above 256 that no live code names
    std::array<std::uint16_t, TableSize> leafAt_{};
    std::array<std::uint64_t, TableSize / 64> free_ = FreeAboveControl();  // a bit per free slot
    unsigned codeSize_ = MinCodeSize;
    std::uint32_t nextFree_ = FirstFree;
    bool havePrevious_ = false;
    std::uint32_t previousCode_ = 0;
    std::uint32_t previousOffset_ = 0;
    std::uint32_t previousLength_ = 0;
};

}  // namespace

DecodeResult Unshrink(std::span<const std::uint8_t> input, std::size_t expectedSize) {
    if (expectedSize > MaxMemberSize) return DecodeFailure(DecodeError::TooLarge);
    return Unshrinker(input, expectedSize).Run();
}

}  // namespace zipfmt
