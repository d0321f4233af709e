// What a member decoder reports. Decoders never throw: every failure is one of these values.
#pragma once

#include <cstdint>
#include <vector>

enum class DecodeStatus {
    Ok,              // exactly the expected number of bytes was produced
    TruncatedInput,  // the compressed data ended before the member was complete
    InvalidData,     // the compressed data breaks the format, or disagrees with the stated size
    OutputOverCap,   // the stated size exceeds MaxMemberSize; nothing was decoded
};

struct DecodeResult {
    DecodeStatus status = DecodeStatus::Ok;
    std::vector<std::uint8_t> bytes;  // the decoded member when status is Ok, else empty
};

inline DecodeResult DecodeFailure(DecodeStatus status) { return DecodeResult{status, {}}; }
