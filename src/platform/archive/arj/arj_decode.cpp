#include "platform/archive/arj/arj_decode.h"

#include <algorithm>

#include "platform/archive/archive_engine.h"
#include "platform/archive/lzh_blocks.h"

namespace arj {

DecodeError CheckMember(std::uint8_t method, std::uint32_t originalSize) {
    if (method > 4) return DecodeError::UnsupportedMethod;
    if (originalSize > MaxMemberSize) return DecodeError::TooLarge;
    return DecodeError::None;
}

DecodeResult DecodeMember(std::uint8_t method, std::span<const std::uint8_t> packed,
                          std::uint32_t originalSize) {
    DecodeResult result;
    result.error = CheckMember(method, originalSize);
    if (result.error != DecodeError::None) return result;
    result.bytes.resize(originalSize);
    if (method == 0) {
        if (packed.size() < originalSize)
            result.error = DecodeError::Truncated;
        else
            std::copy_n(packed.begin(), originalSize, result.bytes.begin());
    } else if (method == 4) {
        result.error = DecodeFast(packed, result.bytes);
    } else {
        result.error = lzh::DecodeBlocks(packed, result.bytes, lzh::ArjBlocks);
    }
    if (result.error != DecodeError::None) result.bytes.clear();
    return result;
}

}  // namespace arj
