/*
 * Turns one member's packed bytes into its original bytes, refusing unknown methods and oversized
 * members before picking the decoder by method number.
 */
#include "platform/archive/arj_decode.h"

#include <algorithm>

#include "platform/archive/archive_engine.h"

namespace arj {

Decoded DecodeMember(std::uint8_t method, std::span<const std::uint8_t> packed,
                     std::uint32_t originalSize) {
    Decoded result;
    if (method > 4) {
        result.error = DecodeError::UnsupportedMethod;
        return result;
    }
    if (originalSize > MaxMemberSize) {
        result.error = DecodeError::TooLarge;
        return result;
    }
    // The decoders fill this buffer in place, so it gets its full size first; the check above
    // bounds what an archive's size field can allocate.
    result.bytes.resize(originalSize);
    if (method == 0) {
        if (packed.size() < originalSize)
            result.error = DecodeError::Truncated;
        else
            std::copy_n(packed.begin(), originalSize, result.bytes.begin());
    } else if (method == 4) {
        result.error = DecodeFast(packed, result.bytes);
    } else {
        result.error = DecodeLzh(packed, result.bytes);
    }
    // A decoder that fails midway leaves part of its output behind.
    if (result.error != DecodeError::None) result.bytes.clear();
    return result;
}

}  // namespace arj
