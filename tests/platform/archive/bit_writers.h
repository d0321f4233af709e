// Bit streams for the tests' encoders, in the two orders the formats pack bits into bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace bitstest {

using Bytes = std::vector<std::uint8_t>;

// Most significant bit first within each byte and each value, as LZH and RAR read them.
class MsbWriter {
public:
    // The low count bits of value, highest first.
    void Put(std::uint32_t value, unsigned count) {
        for (unsigned i = count; i-- > 0;) {
            current_ = static_cast<std::uint8_t>(current_ << 1 | ((value >> i) & 1));
            if (++used_ == 8) {
                bytes_.push_back(current_);
                current_ = 0;
                used_ = 0;
            }
        }
    }
    // Bits up to the next byte boundary: zeros, or ones where a decoder reading ahead must meet
    // something harmless.
    void Align(bool ones = false) {
        if (used_ != 0) Put(ones ? 0xFF : 0, 8 - used_);
    }
    Bytes Finish() {
        Align();
        return bytes_;
    }

private:
    Bytes bytes_;
    std::uint8_t current_ = 0;
    unsigned used_ = 0;
};

// Least significant bit first within each byte, as ZIP's, ARC's and ZOO's methods read them.
class LsbWriter {
public:
    // The low count bits of value, lowest first.
    LsbWriter& Put(std::uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) Bit((value >> i) & 1);
        return *this;
    }
    // A prefix code of count bits, most significant first.
    LsbWriter& PutCode(std::uint32_t code, unsigned count) {
        for (unsigned i = count; i-- > 0;) Bit((code >> i) & 1);
        return *this;
    }
    LsbWriter& PutBytes(const Bytes& bytes) {
        for (std::uint8_t b : bytes) Put(b, 8);
        return *this;
    }
    // Zero bits up to the next byte boundary.
    LsbWriter& Align() {
        while (used_ != 0) Bit(0);
        return *this;
    }
    Bytes Finish() {
        Align();
        return bytes_;
    }

private:
    void Bit(unsigned bit) {
        if (used_ == 0) bytes_.push_back(0);
        bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (bit << used_));
        used_ = (used_ + 1) % 8;
    }

    Bytes bytes_;
    unsigned used_ = 0;
};

}  // namespace bitstest
