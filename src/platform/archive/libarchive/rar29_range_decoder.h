// The range decoder of RAR 2.9's PPMd blocks: a carry-less coder of 32 bits (low, code, range)
// that takes a byte in whenever the top byte of low is settled, or when range falls under 2^15
// (then cut to what keeps low and low + range in one 2^15 step). Four bytes start it. It reads
// the member's packed data from a byte place on and never past its end: the bytes beyond read
// as zero and mark it, and any count asked for after that makes the decoder damaged, so that a
// cut stream cannot go on decoding zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace rar29 {

class RangeDecoder {
public:
    static constexpr unsigned BinaryBits = 14;  // a binary context's counts are out of 2^14

    // Starts on the bytes of input from at on.
    void Start(std::span<const std::uint8_t> input, std::size_t at) {
        input_ = input;
        at_ = at;
        overrun_ = false;
        damaged_ = false;
        low_ = 0;
        code_ = 0;
        range_ = 0xFFFFFFFFu;
        for (int i = 0; i < 4; ++i) code_ = code_ << 8 | NextByte();
    }

    // The place, out of total, that the next symbol's range holds; then Take that range.
    // Out-of-range counts (damaged data) come back as total - 1 and mark the decoder damaged.
    std::uint32_t Count(std::uint32_t total) {
        if (overrun_ || total == 0 || range_ / total == 0) {
            damaged_ = true;
            range_ = total == 0 ? 1 : total;  // keeps the arithmetic defined until it stops
            return total == 0 ? 0 : total - 1;
        }
        range_ /= total;
        const std::uint32_t count = (code_ - low_) / range_;
        if (count < total) return count;
        damaged_ = true;
        return total - 1;
    }

    // The symbol whose range starts at low and spans size of the last Count's total.
    void Take(std::uint32_t low, std::uint32_t size) {
        low_ += range_ * low;
        range_ *= size;
        if (range_ == 0) {  // only from a model fed damaged counts; normalizing would not end
            damaged_ = true;
            range_ = Bottom;
        }
        Normalize();
    }

    // A binary choice: 0 for the first part, of size0 out of 2^14, else 1.
    unsigned Bit(std::uint32_t size0) {
        if (overrun_ || range_ >> BinaryBits == 0) {
            damaged_ = true;
            return 0;
        }
        range_ >>= BinaryBits;
        const std::uint32_t count = (code_ - low_) / range_;
        if (count < size0) {
            Take(0, size0);
            return 0;
        }
        Take(size0, (1u << BinaryBits) - size0);
        return 1;
    }

    // The next byte of the input the decoder has not taken in: where the stream goes on when the
    // PPMd block ends.
    std::size_t Place() const { return at_; }
    bool Damaged() const { return damaged_; }

private:
    static constexpr std::uint32_t Top = 1u << 24;
    static constexpr std::uint32_t Bottom = 1u << 15;

    std::uint32_t NextByte() {
        if (at_ < input_.size()) return input_[at_++];
        overrun_ = true;
        return 0;
    }

    void Normalize() {
        for (;;) {
            if ((low_ ^ (low_ + range_)) >= Top) {
                if (range_ >= Bottom) return;
                range_ = (0u - low_) & (Bottom - 1);
            }
            code_ = code_ << 8 | NextByte();
            range_ <<= 8;
            low_ <<= 8;
        }
    }

    std::span<const std::uint8_t> input_;
    std::size_t at_ = 0;
    bool overrun_ = false;
    bool damaged_ = false;
    std::uint32_t low_ = 0, code_ = 0, range_ = 0xFFFFFFFFu;
};

}  // namespace rar29
