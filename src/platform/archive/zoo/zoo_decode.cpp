#include "platform/archive/zoo/zoo_decode.h"

#include <array>

#include "platform/archive/bounded_output.h"
#include "platform/archive/lzh_blocks.h"
#include "platform/archive/lzw_decode.h"

namespace zoo {
namespace {

constexpr std::uint8_t MethodLzw = 1;
constexpr std::uint8_t MethodLh5 = 2;
constexpr archive::LzwForm LzwForm{13, false, true};

DecodeError Decode(std::uint8_t method, std::span<const std::uint8_t> packed,
                   std::span<std::uint8_t> out) {
    if (method == MethodLh5) return lzh::DecodeBlocks(packed, out, lzh::Lh5Blocks);
    archive::BoundedOutput output(out);
    if (method == MethodLzw) return archive::DecodeLzw(packed, LzwForm, output);
    return archive::CopyStored(packed, out);  // method 0
}

}  // namespace

std::string_view MethodName(std::uint8_t method) {
    static constexpr std::array<std::string_view, 3> Names{"stored", "LZW", "-lh5-"};
    return method < Names.size() ? Names[method] : std::string_view{};
}

DecodeError CheckMember(std::uint8_t method, std::uint32_t originalSize) {
    if (method > MethodLh5) return DecodeError::UnsupportedMethod;
    if (originalSize > MaxMemberSize) return DecodeError::TooLarge;
    return DecodeError::None;
}

DecodeResult DecodeMember(std::uint8_t method, std::span<const std::uint8_t> packed,
                          std::uint32_t originalSize) {
    if (DecodeError error = CheckMember(method, originalSize); error != DecodeError::None)
        return DecodeFailure(error);
    return DecodeToSize(originalSize,
                        [&](std::span<std::uint8_t> out) { return Decode(method, packed, out); });
}

}  // namespace zoo
