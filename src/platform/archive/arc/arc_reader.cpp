#include "platform/archive/arc/arc_reader.h"

#include <array>
#include <cstring>
#include <utility>

#include "platform/archive/byte_reader.h"
#include "platform/archive/root_member.h"

namespace arc {
namespace {

constexpr std::size_t NameField = 13;
constexpr std::size_t HeaderSize = 29;
constexpr std::size_t OldHeaderSize = 25;
// Methods that a header may carry: members, the information entries and the folders.
constexpr std::uint8_t LastKnownMethod = 31;

std::string NameOf(std::span<const std::uint8_t> field) {
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(field.data(), 0, field.size()));
    return {field.begin(), end != nullptr ? field.begin() + (end - field.data()) : field.end()};
}

}  // namespace

int ArcBid(std::span<const std::uint8_t> leading) {
    if (leading.size() < 2 || leading[0] != Marker) return 0;
    const std::uint8_t method = leading[1];
    if (method == MethodEnd || method > LastKnownMethod) return 0;
    int bid = 16;
    // A DOS name: printable, with its NUL within the field.
    if (leading.size() >= 2 + NameField) {
        auto name = leading.subspan(2, NameField);
        const auto* nul = static_cast<const std::uint8_t*>(std::memchr(name.data(), 0, NameField));
        if (nul == nullptr || nul == name.data()) return 0;
        for (const std::uint8_t* c = name.data(); c < nul; ++c) {
            if (*c <= ' ' || *c == 0x7F) return 0;
        }
        bid += 16;
    }
    return bid;
}

std::optional<Member> ArchiveWalker::Next() {
    if (done_) return std::nullopt;
    std::array<std::uint8_t, HeaderSize> bytes{};
    const std::size_t got = archive_.ReadAt(next_, bytes);
    archive::ByteReader in(std::span<const std::uint8_t>(bytes).first(got));
    auto marker = in.U8();
    auto method = in.U8();
    done_ = true;
    if (!marker || !method) {
        error_ = first_ ? ReadError::NotArc : ReadError::Truncated;
        return std::nullopt;
    }
    const bool first = std::exchange(first_, false);
    if (first && (*marker != Marker || *method > LastKnownMethod)) {
        error_ = ReadError::NotArc;
        return std::nullopt;
    }
    if (*marker != Marker) {
        error_ = ReadError::BadHeader;
        return std::nullopt;
    }
    if (*method == MethodEnd) return std::nullopt;
    const std::size_t size = *method == MethodOldStored ? OldHeaderSize : HeaderSize;
    if (got < size) {
        error_ = ReadError::Truncated;
        return std::nullopt;
    }
    Member member;
    member.method = *method;
    member.name = NameOf(*in.Bytes(NameField));
    member.packedSize = *in.U32();
    in.Skip(4);  // date and time
    member.crc = *in.U16();
    member.originalSize = size == HeaderSize ? *in.U32() : member.packedSize;
    member.packedOffset = next_ + size;
    if (archive_.Size() - member.packedOffset < member.packedSize) {
        error_ = ReadError::Truncated;
        return std::nullopt;
    }
    next_ = member.packedOffset + member.packedSize;
    done_ = false;
    return member;
}

Listing ListMembers(const archive::ByteSource& archive) {
    return archive::ListAll<ArchiveWalker, Member, ReadError>(archive);
}

Lookup FindRootMember(const archive::ByteSource& archive, std::string_view memberName) {
    return archive::FindFirst<ArchiveWalker, Member, ReadError>(archive, [&](const Member& m) {
        return m.IsFile() && IsRootMemberNamed(m.name, memberName);
    });
}

}  // namespace arc
