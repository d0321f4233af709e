// Where an ARC decoder puts the bytes it decodes: straight into the member, or through the
// run-length expansion that most ARC methods apply after their own coding. Both stop at the
// member's stated size.
//
// Format notes (the run-length expansion, "packing"):
// - 0x90 followed by 0 is a literal 0x90; 0x90 followed by n > 0 repeats the byte before it
//   until it has appeared n times in all (so n = 1 adds nothing).
// - A literal 0x90 is not the byte a later run repeats: the encoders never follow one with a
//   count, and a run of 0x90 is stored as 0x90 0 pairs.
#pragma once

#include <cstdint>
#include <span>

#include "platform/archive/bounded_output.h"

namespace arc {

using PlainOutput = archive::BoundedOutput;

class Rle90Output : private archive::BoundedOutput {
public:
    static constexpr std::uint8_t Dle = 0x90;

    explicit Rle90Output(std::span<std::uint8_t> out) : BoundedOutput(out) {}

    bool Put(std::uint8_t byte) {
        if (error_ != DecodeError::None) return false;
        if (!inRun_) {
            if (byte == Dle) {
                inRun_ = true;
                return true;
            }
            last_ = byte;
            haveLast_ = true;
            return BoundedOutput::Put(byte);
        }
        inRun_ = false;
        if (byte == 0) return BoundedOutput::Put(Dle);
        if (!haveLast_) {  // a run with no byte before it to repeat
            error_ = DecodeError::BadData;
            return false;
        }
        return Repeat(last_, byte - 1u);
    }

    using BoundedOutput::Complete;
    using BoundedOutput::Finish;

private:
    bool inRun_ = false;
    bool haveLast_ = false;
    std::uint8_t last_ = 0;
};

}  // namespace arc
