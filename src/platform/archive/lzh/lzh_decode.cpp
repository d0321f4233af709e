#include "platform/archive/lzh/lzh_decode.h"

#include <algorithm>
#include <array>

#include "platform/archive/archive_engine.h"
#include "platform/archive/lzh_blocks.h"

namespace lzh {
namespace {

enum class Kind { Stored, Lh1, Lh2, Lh3, Blocks, Lzs, Lz5 };

struct Method {
    std::string_view name;
    Kind kind;
    const BlockFormat* blocks;
};

constexpr std::array<Method, 12> Methods{{
    {"-lh0-", Kind::Stored, nullptr},
    {"-lz4-", Kind::Stored, nullptr},
    {"-lh1-", Kind::Lh1, nullptr},
    {"-lh2-", Kind::Lh2, nullptr},
    {"-lh3-", Kind::Lh3, nullptr},
    {"-lh4-", Kind::Blocks, &Lh4Blocks},
    {"-lh5-", Kind::Blocks, &Lh5Blocks},
    {"-lh6-", Kind::Blocks, &Lh6Blocks},
    {"-lh7-", Kind::Blocks, &Lh7Blocks},
    {"-lhx-", Kind::Blocks, &LhxBlocks},
    {"-lzs-", Kind::Lzs, nullptr},
    {"-lz5-", Kind::Lz5, nullptr},
}};

const Method* FindMethod(std::string_view name) {
    for (const Method& m : Methods)
        if (m.name == name) return &m;
    return nullptr;
}

}  // namespace

DecodeError CheckMember(std::string_view method, std::uint64_t originalSize) {
    if (!FindMethod(method)) return DecodeError::UnsupportedMethod;
    if (originalSize > MaxMemberSize) return DecodeError::TooLarge;
    return DecodeError::None;
}

DecodeResult DecodeMember(std::string_view method, std::span<const std::uint8_t> packed,
                          std::uint64_t originalSize) {
    DecodeResult result;
    result.error = CheckMember(method, originalSize);
    if (result.error != DecodeError::None) return result;
    const Method& m = *FindMethod(method);
    result.bytes.resize(originalSize);
    switch (m.kind) {
        case Kind::Stored:
            if (packed.size() < originalSize)
                result.error = DecodeError::Truncated;
            else
                std::copy_n(packed.begin(), originalSize, result.bytes.begin());
            break;
        case Kind::Lh1: result.error = DecodeLh1(packed, result.bytes); break;
        case Kind::Lh2: result.error = DecodeLh2(packed, result.bytes); break;
        case Kind::Lh3: result.error = DecodeLh3(packed, result.bytes); break;
        case Kind::Blocks: result.error = DecodeBlocks(packed, result.bytes, *m.blocks); break;
        case Kind::Lzs: result.error = DecodeLzs(packed, result.bytes); break;
        case Kind::Lz5: result.error = DecodeLz5(packed, result.bytes); break;
    }
    if (result.error != DecodeError::None) result.bytes.clear();
    return result;
}

}  // namespace lzh
