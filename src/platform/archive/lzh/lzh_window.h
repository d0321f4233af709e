// What -lh1-, -lh2- and -lh3- share: a window that starts as blanks, so that a match may reach
// back before the member's first byte, and (the two 8 KB methods) one character/length code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/archive/bit_reader.h"
#include "platform/archive/decode_result.h"

namespace lzh {

// The member's bytes as they are decoded, out already sized to the original size.
class BlankWindow {
public:
    explicit BlankWindow(std::span<std::uint8_t> out) : out_(out) {}

    bool Full() const { return at_ == out_.size(); }
    std::size_t Written() const { return at_; }

    // Pre: !Full().
    void Literal(std::uint8_t byte) { out_[at_++] = byte; }

    // Pre: distance is at least 1. BadLength for a match running past the member's end.
    DecodeError Copy(std::size_t distance, std::size_t length) {
        if (length > out_.size() - at_) return DecodeError::BadLength;
        for (std::size_t end = at_ + length; at_ < end; ++at_)
            out_[at_] = distance > at_ ? ' ' : out_[at_ - distance];
        return DecodeError::None;
    }

private:
    std::span<std::uint8_t> out_;
    std::size_t at_ = 0;
};

inline constexpr unsigned MinMatch = 3;

// What stopped a decoder: past the end of the data the stream reads as zeros, so that any fault
// found there is the data's end.
inline DecodeError Fault(const MsbBitReader& bits, DecodeError error) {
    return bits.Overrun() ? DecodeError::Truncated : error;
}

// -lh2- and -lh3-: 286 symbols, 0-255 literals and 256 + k a match of k + 3 bytes, the last of
// them followed by 8 bits more that add to it, for matches of up to 287 bytes. A match's
// distance - 1 is then 13 bits: its upper 7 in the method's position code, its lower 6 as they
// are.
inline constexpr unsigned Symbols8k = 286;
inline constexpr unsigned PositionSymbols8k = 128;

inline unsigned ExtendSymbol8k(unsigned symbol, MsbBitReader& bits) {
    return symbol == Symbols8k - 1 ? symbol + bits.Read(8) : symbol;
}

}  // namespace lzh
