// What a member decoder reports, in every format: the member's bytes, exactly as many as its
// header states, or an error and no bytes. Decoders never throw. ZIP's decoders report every
// fault of the data as BadData; the LZH family (ARJ, LHA) name the fault.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/archive/archive_engine.h"

enum class DecodeError {
    None,               // the member was decoded whole, to exactly its stated size
    TooLarge,           // the stated size is over MaxMemberSize; nothing was decoded
    UnsupportedMethod,  // a method the decoder does not know (ARJ: above 4)
    Truncated,          // the packed data ended before the member was complete
    BadData,            // ZIP: the data breaks its method's format or disagrees with the size
    BadBlock,           // LZH, ARJ: a block that holds no codes
    BadTable,           // LZH, ARJ: code lengths that form no prefix code, or a symbol out of range
    BadDistance,        // LZH, ARJ: a match reaching back before the start of the member
    BadLength,          // LZH, ARJ: a match running past the stated size
};

struct DecodeResult {
    DecodeError error = DecodeError::None;
    std::vector<std::uint8_t> bytes;  // the decoded member when error is None, else empty
};

inline DecodeResult DecodeFailure(DecodeError error) { return DecodeResult{error, {}}; }

// The member decoded by decode(std::span<std::uint8_t> out) into originalSize bytes, kept only
// when it gives None.
template <typename Decode>
DecodeResult DecodeToSize(std::uint32_t originalSize, Decode decode) {
    DecodeResult result;
    result.bytes.resize(originalSize);
    result.error = decode(std::span<std::uint8_t>(result.bytes));
    if (result.error != DecodeError::None) result.bytes.clear();
    return result;
}

// What a decoder's error means to the engine's caller: the cap and an unknown method say so;
// every fault of the data is Corrupt.
inline ExtractOutcome OutcomeOf(DecodeError error) {
    switch (error) {
        case DecodeError::None: return ExtractOutcome::Extracted;
        case DecodeError::TooLarge: return ExtractOutcome::TooLarge;
        case DecodeError::UnsupportedMethod: return ExtractOutcome::UnsupportedMethod;
        case DecodeError::Truncated:
        case DecodeError::BadData:
        case DecodeError::BadBlock:
        case DecodeError::BadTable:
        case DecodeError::BadDistance:
        case DecodeError::BadLength: break;
    }
    return ExtractOutcome::Corrupt;
}
