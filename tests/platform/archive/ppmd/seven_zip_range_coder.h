// The range coder 7z puts PPMd variant H through: a 32-bit range over a 32-bit code started
// from five bytes (the first always 0), renormalised a byte at a time below 1 << 24, with
// binary contexts coded over 1 << 14 by a shift in place of a division. The decoder stands
// in for the model's Coder, the encoder for its Encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ppmd_test {

class SevenZipRangeDecoder {
public:
    explicit SevenZipRangeDecoder(std::span<const std::uint8_t> packed) : packed_(packed) {
        const bool zero = Next() == 0;
        for (int i = 0; i < 4; ++i) code_ = code_ << 8 | Next();
        started_ = zero && code_ != 0xFFFFFFFF;
    }
    // False when the stream cannot be 7z's PPMd (its first byte is not 0).
    bool Started() const { return started_; }
    // How many bytes were asked for past the end of the stream (each read as 0).
    std::size_t Overrun() const { return overrun_; }

    std::uint32_t Count(std::uint32_t total) {
        if (total == 0) return 0xFFFFFFFF;
        range_ /= total;
        return code_ / range_;
    }
    void Take(std::uint32_t low, std::uint32_t size) {
        code_ -= low * range_;
        range_ *= size;
        Normalise();
    }
    unsigned Bit(std::uint32_t size0) {
        const std::uint32_t bound = (range_ >> 14) * size0;
        unsigned bit;
        if (code_ < bound) {
            bit = 0;
            range_ = bound;
        } else {
            bit = 1;
            code_ -= bound;
            range_ -= bound;
        }
        Normalise();
        return bit;
    }

private:
    std::uint8_t Next() {
        if (at_ < packed_.size()) return packed_[at_++];
        ++overrun_;
        return 0;
    }
    void Normalise() {
        // A zero range (only a damaged stream's zero-size symbol makes one) is left as it is.
        while (range_ < (1u << 24) && range_ != 0) {
            code_ = code_ << 8 | Next();
            range_ <<= 8;
        }
    }

    std::span<const std::uint8_t> packed_;
    std::size_t at_ = 0;
    std::size_t overrun_ = 0;
    std::uint32_t code_ = 0;
    std::uint32_t range_ = 0xFFFFFFFF;
    bool started_ = false;
};

class SevenZipRangeEncoder {
public:
    void Put(std::uint32_t low, std::uint32_t size, std::uint32_t total) {
        range_ /= total;
        low_ += std::uint64_t{low} * range_;
        range_ *= size;
        Normalise();
    }
    void PutBit(std::uint32_t size0, unsigned bit) {
        const std::uint32_t bound = (range_ >> 14) * size0;
        if (bit == 0) {
            range_ = bound;
        } else {
            low_ += bound;
            range_ -= bound;
        }
        Normalise();
    }
    // The stream, with the last bytes of the code flushed.
    std::vector<std::uint8_t> Finish() {
        for (int i = 0; i < 5; ++i) ShiftLow();
        return std::move(bytes_);
    }

private:
    void Normalise() {
        while (range_ < (1u << 24)) {
            range_ <<= 8;
            ShiftLow();
        }
    }
    // A byte leaves once no carry can reach it; 0xFF bytes wait for the carry or its absence.
    void ShiftLow() {
        if (static_cast<std::uint32_t>(low_) < 0xFF000000u || (low_ >> 32) != 0) {
            const auto carry = static_cast<std::uint8_t>(low_ >> 32);
            std::uint8_t byte = cache_;
            do {
                bytes_.push_back(static_cast<std::uint8_t>(byte + carry));
                byte = 0xFF;
            } while (--pending_ != 0);
            cache_ = static_cast<std::uint8_t>(static_cast<std::uint32_t>(low_) >> 24);
        }
        ++pending_;
        low_ = static_cast<std::uint32_t>(low_) << 8;
    }

    std::uint64_t low_ = 0;
    std::uint32_t range_ = 0xFFFFFFFF;
    std::uint8_t cache_ = 0;
    std::uint64_t pending_ = 1;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace ppmd_test
