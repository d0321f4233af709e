// Builds compressed test streams bit by bit, least significant bit first as the ZIP methods
// read them.
#pragma once

#include <cstdint>
#include <vector>

namespace ziptest {

class BitWriter {
public:
    // The low `count` bits of value, lowest first.
    BitWriter& Bits(std::uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) Bit((value >> i) & 1);
        return *this;
    }
    // A prefix code of `count` bits, most significant first.
    BitWriter& Code(std::uint32_t code, unsigned count) {
        for (unsigned i = count; i-- > 0;) Bit((code >> i) & 1);
        return *this;
    }
    BitWriter& Bytes(const std::vector<std::uint8_t>& bytes) {
        for (std::uint8_t b : bytes) Bits(b, 8);
        return *this;
    }
    BitWriter& Align() {
        while (used_ != 0) Bit(0);
        return *this;
    }
    std::vector<std::uint8_t> Done() {
        Align();
        return bytes_;
    }

private:
    void Bit(unsigned bit) {
        if (used_ == 0) bytes_.push_back(0);
        bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (bit << used_));
        used_ = (used_ + 1) % 8;
    }

    std::vector<std::uint8_t> bytes_;
    unsigned used_ = 0;
};

}  // namespace ziptest
