#include "platform/archive/arc/arc_reader.h"

#include <algorithm>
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

// PAK's records after the end header.
constexpr std::uint8_t RecordMarker = 0xFE;
constexpr std::uint8_t RecordEnd = 0;
constexpr std::uint8_t RecordFolder = 2;
constexpr std::size_t RecordHeaderSize = 8;
// Enough of a folder record to tell a DOS path.
constexpr std::size_t MaxFolderRead = 256;

std::string NameOf(std::span<const std::uint8_t> field) {
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(field.data(), 0, field.size()));
    return {field.begin(), end != nullptr ? field.begin() + (end - field.data()) : field.end()};
}

// A folder record of separators alone, or of none, or ".", names the root.
bool IsRootFolder(std::string_view folder) {
    std::string rest;
    for (char c : folder) {
        if (c != '\\' && c != '/') rest += c;
    }
    return rest.empty() || rest == ".";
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
    if (*method == MethodEnd) {
        next_ += 2;
        return std::nullopt;
    }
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

std::map<std::uint32_t, std::string> ReadPakFolders(const archive::ByteSource& archive,
                                                    std::uint64_t offset) {
    std::map<std::uint32_t, std::string> folders;
    for (;;) {
        std::array<std::uint8_t, RecordHeaderSize> bytes{};
        const std::size_t got = archive.ReadAt(offset, bytes);
        if (got < 2 || bytes[0] != RecordMarker || bytes[1] == RecordEnd) break;
        archive::ByteReader in(std::span<const std::uint8_t>(bytes).first(got));
        in.Skip(2);
        auto number = in.U16();
        auto length = in.U32();
        if (!number || !length) break;
        const std::uint64_t data = offset + RecordHeaderSize;
        if (archive.Size() - data < *length) break;
        if (bytes[1] == RecordFolder && *number > 0) {
            std::array<std::uint8_t, MaxFolderRead> text{};
            const std::size_t read = archive.ReadAt(
                data, std::span(text).first(std::min<std::size_t>(*length, text.size())));
            folders[*number] = NameOf(std::span<const std::uint8_t>(text).first(read));
        }
        offset = data + *length;
    }
    return folders;
}

Listing ListMembers(const archive::ByteSource& archive) {
    Listing listing;
    ArchiveWalker walker(archive);
    while (auto member = walker.Next()) listing.members.push_back(std::move(*member));
    listing.error = walker.Error();
    if (listing.error != ReadError::None) return listing;
    for (auto& [number, folder] : ReadPakFolders(archive, walker.AfterEnd())) {
        if (number <= listing.members.size()) listing.members[number - 1].folder = folder;
    }
    return listing;
}

Lookup FindRootMember(const archive::ByteSource& archive, std::string_view memberName) {
    // The matches by name, with their header numbers, until the folders say which is at the root.
    std::vector<std::pair<std::uint32_t, Member>> matches;
    ArchiveWalker walker(archive);
    std::uint32_t number = 0;
    while (auto member = walker.Next()) {
        ++number;
        if (member->IsFile() && IsRootMemberNamed(member->name, memberName))
            matches.emplace_back(number, std::move(*member));
    }
    if (walker.Error() != ReadError::None) {
        if (matches.empty()) return {walker.Error(), std::nullopt};
        return {ReadError::None, std::move(matches.front().second)};
    }
    const auto folders = ReadPakFolders(archive, walker.AfterEnd());
    for (auto& [at, member] : matches) {
        auto folder = folders.find(at);
        if (folder == folders.end() || IsRootFolder(folder->second))
            return {ReadError::None, std::move(member)};
    }
    return {ReadError::None, std::nullopt};
}

}  // namespace arc
