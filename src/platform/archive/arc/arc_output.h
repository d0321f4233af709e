// Where an ARC decoder puts the bytes it decodes: straight into the member, or through the
// run-length expansion that most ARC methods apply after their own coding. Both stop at the
// member's stated size, so no method can write past it.
//
// Format notes (the run-length expansion, "packing"):
// - 0x90 followed by 0 is a literal 0x90; 0x90 followed by n > 0 repeats the byte before it
//   until it has appeared n times in all (so n = 1 adds nothing).
// - A literal 0x90 is not the byte a later run repeats: the encoders never follow one with a
//   count, and a run of 0x90 is stored as 0x90 0 pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/archive/decode_result.h"

namespace arc {

// Invariant: Put returns false once an error is recorded, and every Put after that too.
class PlainOutput {
public:
    explicit PlainOutput(std::span<std::uint8_t> out) : out_(out) {}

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

class Rle90Output : private PlainOutput {
public:
    static constexpr std::uint8_t Dle = 0x90;

    explicit Rle90Output(std::span<std::uint8_t> out) : PlainOutput(out) {}

    bool Put(std::uint8_t byte) {
        if (error_ != DecodeError::None) return false;
        if (!inRun_) {
            if (byte == Dle) {
                inRun_ = true;
                return true;
            }
            last_ = byte;
            haveLast_ = true;
            return PlainOutput::Put(byte);
        }
        inRun_ = false;
        if (byte == 0) return PlainOutput::Put(Dle);
        if (!haveLast_) {  // a run with no byte before it to repeat
            error_ = DecodeError::BadData;
            return false;
        }
        return Repeat(last_, byte - 1u);
    }

    using PlainOutput::Complete;
    using PlainOutput::Finish;

private:
    bool inRun_ = false;
    bool haveLast_ = false;
    std::uint8_t last_ = 0;
};

}  // namespace arc
