// Where a decoder puts the bytes it decodes: the member's bytes, sized to its stated size, so
// that no method can write past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/archive/decode_result.h"

namespace archive {

// Invariant: Put returns false once an error is recorded, and every Put after that too.
class BoundedOutput {
public:
    explicit BoundedOutput(std::span<std::uint8_t> out) : out_(out) {}

    bool Put(std::uint8_t byte) {
        if (size_ == out_.size()) {
            error_ = DecodeError::BadLength;
            return false;
        }
        out_[size_++] = byte;
        return true;
    }

    bool Complete() const { return error_ == DecodeError::None && size_ == out_.size(); }

    // None when the member is complete, Truncated when the data ended first, or what stopped it.
    DecodeError Finish() const {
        if (error_ != DecodeError::None) return error_;
        return size_ == out_.size() ? DecodeError::None : DecodeError::Truncated;
    }

protected:
    bool Repeat(std::uint8_t byte, std::size_t count) {
        if (out_.size() - size_ < count) {
            error_ = DecodeError::BadLength;
            return false;
        }
        std::memset(out_.data() + size_, byte, count);
        size_ += count;
        return true;
    }

    DecodeError error_ = DecodeError::None;

private:
    std::span<std::uint8_t> out_;
    std::size_t size_ = 0;
};

// A stored member: exactly its own size of packed bytes.
inline DecodeError CopyStored(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
    if (packed.size() < out.size()) return DecodeError::Truncated;
    if (packed.size() > out.size()) return DecodeError::BadLength;
    if (!out.empty()) std::memcpy(out.data(), packed.data(), out.size());
    return DecodeError::None;
}

}  // namespace archive
