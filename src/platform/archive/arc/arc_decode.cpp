#include "platform/archive/arc/arc_decode.h"

#include <array>

#include "platform/archive/arc/arc_output.h"
#include "platform/archive/lzw_decode.h"

namespace arc {
namespace {

// The width byte that opens method 8's data; no archiver wrote another.
constexpr std::uint8_t CrunchBits = 12;
constexpr unsigned SquashBits = 13;

DecodeError Unpack(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
    Rle90Output output(out);
    for (std::uint8_t byte : packed) {
        if (!output.Put(byte)) break;
    }
    return output.Finish();
}

DecodeError Decode(std::uint8_t method, std::span<const std::uint8_t> packed,
                   std::span<std::uint8_t> out) {
    switch (method) {
        case 1:
        case 2: return archive::CopyStored(packed, out);
        case 3: return Unpack(packed, out);
        case 4: return Unsqueeze(packed, out);
        case 5: return Uncrunch(packed, CrunchHash::Old, false, out);
        case 6: return Uncrunch(packed, CrunchHash::Old, true, out);
        case 7: return Uncrunch(packed, CrunchHash::Fast, true, out);
        case 8:
            if (packed.empty()) return DecodeError::Truncated;
            if (packed[0] != CrunchBits) return DecodeError::BadData;
            return UncompressLzw(packed.subspan(1), CrunchBits, true, out);
        case 9: return UncompressLzw(packed, SquashBits, false, out);
        case 10: return Uncrush(packed, out);
        case 11: return Undistill(packed, out);
        default: return DecodeError::UnsupportedMethod;
    }
}

}  // namespace

DecodeError UncompressLzw(std::span<const std::uint8_t> packed, unsigned maxBits, bool runLengths,
                          std::span<std::uint8_t> out) {
    const archive::LzwForm form{maxBits, true, false};
    if (runLengths) {
        Rle90Output output(out);
        return archive::DecodeLzw(packed, form, output);
    }
    PlainOutput output(out);
    return archive::DecodeLzw(packed, form, output);
}

std::string_view MethodName(std::uint8_t method) {
    // As the archivers' listings name them; theirs shows a stored member as "--".
    static constexpr std::array<std::string_view, 12> Names{
        "",         "Stored",   "Stored",   "Packed",   "Squeezed", "Crunched",
        "Crunched", "Crunched", "Crunched", "Squashed", "Crushed",  "Distilled"};
    return method < Names.size() ? Names[method] : std::string_view{};
}

DecodeError CheckMember(std::uint8_t method, std::uint32_t originalSize) {
    if (method < 1 || method > 11) return DecodeError::UnsupportedMethod;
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

}  // namespace arc
