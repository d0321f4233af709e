// Bit reading over a whole buffer, in either order: least significant bit first for every ZIP
// method (Shrink, Reduce, Implode, Deflate), most significant bit first for ARJ's and LHA's.
// Reading past the end never touches memory: missing bits read as zero, as the formats' own
// decoders see them, and Overrun() tells a decoder that its input was too short for what it
// decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

enum class BitOrder { LsbFirst, MsbFirst };

template <BitOrder Order>
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> input) : input_(input) {}

    // Pre: n <= 32. Returns the next n bits without consuming them; bits past the end are zero.
    std::uint32_t Peek(unsigned n) {
        if (count_ < n) Refill();
        if constexpr (Order == BitOrder::LsbFirst) {
            return static_cast<std::uint32_t>(bits_ & ((std::uint64_t{1} << n) - 1));
        } else {
            return n == 0 ? 0 : static_cast<std::uint32_t>(bits_ >> (64 - n));
        }
    }

    // Consumes n bits; consuming more than remain marks the reader as overrun.
    void Skip(unsigned n) {
        if (count_ < n) Refill();
        if (count_ < n) {
            overrun_ = true;
            bits_ = 0;
            count_ = 0;
            return;
        }
        if constexpr (Order == BitOrder::LsbFirst) {
            bits_ >>= n;
        } else {
            bits_ <<= n;
        }
        count_ -= n;
    }

    // Pre: n <= 32.
    std::uint32_t Read(unsigned n) {
        const std::uint32_t value = Peek(n);
        Skip(n);
        return value;
    }

    // Drops the bits up to the next byte boundary.
    void AlignToByte() { Skip(count_ % 8); }

    // Pre: the reader is byte aligned. Copies n whole bytes; false when fewer remain.
    bool ReadBytes(std::size_t n, std::uint8_t* out) requires(Order == BitOrder::LsbFirst) {
        while (n > 0 && count_ >= 8) {
            *out++ = static_cast<std::uint8_t>(bits_);
            bits_ >>= 8;
            count_ -= 8;
            --n;
        }
        if (n == 0) return true;
        if (n > input_.size() - pos_) {
            overrun_ = true;
            return false;
        }
        std::memcpy(out, input_.data() + pos_, n);
        pos_ += n;
        return true;
    }

    // Pre: the reader is byte aligned. The place of the next byte to read: where a part of the
    // stream that is not bits (RAR 2.9's PPMd blocks) begins.
    std::size_t BytePlace() const { return pos_ - count_ / 8; }

    // The whole input, for a part that is not bits to be read from BytePlace() on.
    std::span<const std::uint8_t> Input() const { return input_; }

    // Goes on reading from the byte at (the end, at most), as after such a part.
    void SeekToByte(std::size_t at) {
        pos_ = at < input_.size() ? at : input_.size();
        bits_ = 0;
        count_ = 0;
    }

    // True once a read asked for more bits than the input holds.
    bool Overrun() const { return overrun_; }

    // Bits still available, buffered or not.
    std::size_t BitsLeft() const { return count_ + 8 * (input_.size() - pos_); }

private:
    // Invariant: the count_ valid bits sit at the low end of bits_ (LsbFirst) or at its top
    // (MsbFirst), and every other bit of bits_ is zero.
    void Refill() {
        while (count_ <= 56 && pos_ < input_.size()) {
            const std::uint64_t byte = input_[pos_++];
            if constexpr (Order == BitOrder::LsbFirst) {
                bits_ |= byte << count_;
            } else {
                bits_ |= byte << (56 - count_);
            }
            count_ += 8;
        }
    }

    std::span<const std::uint8_t> input_;
    std::size_t pos_ = 0;
    std::uint64_t bits_ = 0;
    unsigned count_ = 0;
    bool overrun_ = false;
};

using LsbBitReader = BitReader<BitOrder::LsbFirst>;  // ZIP
using MsbBitReader = BitReader<BitOrder::MsbFirst>;  // ARJ, LHA
