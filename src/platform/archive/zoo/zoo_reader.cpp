#include "platform/archive/zoo/zoo_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/archive/byte_reader.h"
#include "platform/archive/root_member.h"

namespace zoo {
namespace {

constexpr std::size_t TextSize = 20;
constexpr std::size_t ArchiveHeaderSize = TextSize + 12;
constexpr std::size_t EntrySize = 51;
constexpr std::size_t ExtendedSize = EntrySize + 5;
constexpr std::size_t NameField = 13;
constexpr std::uint8_t TypeExtended = 2;

// The text up to its NUL, or all of it.
std::string TextOf(std::span<const std::uint8_t> field) {
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(field.data(), 0, field.size()));
    return {field.begin(), nul != nullptr ? field.begin() + (nul - field.data()) : field.end()};
}

// The archive header's offset of the first entry, when the header is one.
std::optional<std::uint32_t> FirstEntry(std::span<const std::uint8_t> leading) {
    if (leading.size() < ArchiveHeaderSize || std::memcmp(leading.data(), "ZOO ", 4) != 0)
        return std::nullopt;
    archive::ByteReader in(leading.subspan(TextSize));
    if (*in.U32() != Tag) return std::nullopt;
    return *in.U32();
}

}  // namespace

int ZooBid(std::span<const std::uint8_t> leading) {
    const std::optional<std::uint32_t> first = FirstEntry(leading);
    if (!first) return 0;
    const std::uint32_t minus = *archive::ByteReader(leading.subspan(TextSize + 8)).U32();
    return first.value() + minus == 0 ? 64 : 48;
}

ArchiveWalker::ArchiveWalker(const archive::ByteSource& archive) : archive_(archive) {
    std::array<std::uint8_t, ArchiveHeaderSize> header{};
    const std::size_t got = archive_.ReadAt(0, header);
    const std::optional<std::uint32_t> first =
        FirstEntry(std::span<const std::uint8_t>(header).first(got));
    if (!first) {
        Fail(ReadError::NotZoo);
        return;
    }
    next_ = *first;
}

std::optional<Member> ArchiveWalker::Fail(ReadError error) {
    error_ = error;
    done_ = true;
    return std::nullopt;
}

std::optional<Member> ArchiveWalker::Next() {
    if (done_) return std::nullopt;
    {
        std::array<std::uint8_t, ExtendedSize + 2 + 2 * 255> bytes{};
        const std::size_t got = archive_.ReadAt(next_, bytes);
        archive::ByteReader in(std::span<const std::uint8_t>(bytes).first(got));
        auto tag = in.U32();
        if (!tag) return Fail(ReadError::Truncated);
        if (*tag != Tag) return Fail(ReadError::BadHeader);
        if (got < EntrySize) return Fail(ReadError::Truncated);
        const std::uint8_t type = *in.U8();
        Member member;
        member.method = *in.U8();
        const std::uint32_t next = *in.U32();
        if (next == 0) {  // the entry that closes the chain
            done_ = true;
            return std::nullopt;
        }
        if (next <= next_) return Fail(ReadError::BadHeader);
        member.packedOffset = *in.U32();
        in.Skip(4);  // date and time
        member.crc = *in.U16();
        member.originalSize = *in.U32();
        member.packedSize = *in.U32();
        in.Skip(2);  // version needed
        member.deleted = *in.U8() != 0;
        in.Skip(1 + 4 + 2);  // file structure, comment offset and size
        member.name = TextOf(*in.Bytes(NameField));
        if (type == TypeExtended) {
            auto variable = in.U16();
            if (!variable || !in.Skip(1 + 2)) return Fail(ReadError::Truncated);
            // Names cut short by the variable part's size are taken as far as they go.
            auto names = in.Bytes(std::min<std::size_t>(*variable, in.Remaining()));
            archive::ByteReader part(*names);
            auto longSize = part.U8();
            auto folderSize = part.U8();
            if (longSize && folderSize) {
                auto longName = part.Bytes(std::min<std::size_t>(*longSize, part.Remaining()));
                if (*longSize > 0) member.name = TextOf(*longName);
                auto folder = part.Bytes(std::min<std::size_t>(*folderSize, part.Remaining()));
                member.folder = TextOf(*folder);
            }
        }
        const std::uint64_t size = archive_.Size();
        if (member.packedOffset > size || size - member.packedOffset < member.packedSize)
            return Fail(ReadError::Truncated);
        next_ = next;
        return member;
    }
}

Listing ListMembers(const archive::ByteSource& archive) {
    return archive::ListAll<ArchiveWalker, Member, ReadError>(archive);
}

Lookup FindRootMember(const archive::ByteSource& archive, std::string_view memberName) {
    return archive::FindFirst<ArchiveWalker, Member, ReadError>(archive, [&](const Member& m) {
        const bool atRoot = m.folder.empty() || m.folder == ".";
        return !m.deleted && atRoot && IsRootMemberNamed(m.name, memberName);
    });
}

}  // namespace zoo
