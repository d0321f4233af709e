// Most-significant-bit-first reading of an ARJ packed stream. Past the end of the bytes the
// stream reads as zeros, as the format's own decoders see it; Overrun() then tells a caller that
// the member's packed data was too short for what was decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace arj {

class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Pre: count <= 32.
    std::uint32_t Peek(unsigned count) {
        if (count == 0) return 0;
        if (count_ < count) Refill();
        return static_cast<std::uint32_t>(buffer_ >> (64 - count));
    }
    // Pre: a Peek of at least count bits came first.
    void Skip(unsigned count) {
        buffer_ <<= count;
        count_ -= count;
        consumed_ += count;
    }
    std::uint32_t Get(unsigned count) {
        std::uint32_t value = Peek(count);
        Skip(count);
        return value;
    }
    bool Overrun() const { return consumed_ > std::uint64_t{bytes_.size()} * 8; }

private:
    void Refill() {
        while (count_ <= 56) {
            std::uint64_t byte = pos_ < bytes_.size() ? bytes_[pos_] : 0;
            ++pos_;
            buffer_ |= byte << (56 - count_);
            count_ += 8;
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::uint64_t buffer_ = 0;  // the next bits, aligned to the top
    unsigned count_ = 0;        // how many bits of buffer_ are valid
    std::uint64_t consumed_ = 0;
};

}  // namespace arj
