// Bits written most significant first, as the RAR encoders of the tests send them.
#pragma once

#include <cstdint>
#include <vector>

namespace rartest {

using Bytes = std::vector<std::uint8_t>;

class BitWriter {
public:
    void Put(std::uint32_t value, unsigned n) {
        for (unsigned i = n; i-- > 0;) {
            current_ = static_cast<std::uint8_t>(current_ << 1 | ((value >> i) & 1));
            if (++count_ == 8) {
                out_.push_back(current_);
                current_ = 0;
                count_ = 0;
            }
        }
    }
    // Zero bits up to the next byte boundary.
    void Align() {
        if (count_ != 0) Put(0, 8 - count_);
    }
    // padding: whole bytes of ones after the last, which the decoder may read ahead.
    Bytes Finish(int padding = 8) {
        // Ones, which the decoder may read ahead as a literal, never as new tables.
        if (count_ != 0) Put(0xFF, 8 - count_);
        for (int i = 0; i < padding; ++i) out_.push_back(0xFF);
        return out_;
    }

private:
    Bytes out_;
    std::uint8_t current_ = 0;
    unsigned count_ = 0;
};

}  // namespace rartest
