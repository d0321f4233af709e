// The match copy of every LZ77 decoder of the engine that decodes a member whole into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/archive/decode_result.h"

namespace lzh {

// Copies length bytes from distance bytes back to out[at...]; the two may overlap, which repeats
// the last distance bytes. Returns the error for a match outside the member.
inline DecodeError CopyMatch(std::span<std::uint8_t> out, std::size_t at, std::size_t distance,
                             std::size_t length) {
    if (distance > at || distance == 0) return DecodeError::BadDistance;
    if (length > out.size() - at) return DecodeError::BadLength;
    std::uint8_t* to = out.data() + at;
    const std::uint8_t* from = to - distance;
    if (distance >= length) {
        std::memcpy(to, from, length);
    } else {
        for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
    }
    return DecodeError::None;
}

}  // namespace lzh
