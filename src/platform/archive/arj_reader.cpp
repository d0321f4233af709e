#include "platform/archive/arj_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/archive/arj_byte_reader.h"
#include "platform/archive/crc32.h"

namespace arj {
namespace {

constexpr std::uint8_t Sig0 = 0x60;
constexpr std::uint8_t Sig1 = 0xEA;
constexpr std::size_t MinFirstHeaderSize = 30;
// A self-extractor's program is far smaller than this; the bound keeps the scan of a hostile
// file full of near-signatures short.
constexpr std::size_t MaxScanOffset = 2u << 20;

struct Header {
    bool end = false;  // the empty header that closes the archive
    std::size_t next = 0;  // offset just past the header and its extended headers
    std::uint8_t flags = 0;
    std::uint8_t method = 0;
    std::uint8_t fileType = 0;
    std::uint32_t packedSize = 0;
    std::uint32_t originalSize = 0;
    std::uint32_t crc = 0;
    std::string name;
    std::string comment;
};

struct HeaderResult {
    ReadError error = ReadError::None;
    Header header;
};

// The NUL-terminated text at the reader's position; nothing when no NUL ends it.
std::optional<std::string> ReadText(ByteReader& in) {
    std::string text;
    while (auto c = in.U8()) {
        if (*c == 0) return text;
        text.push_back(static_cast<char>(*c));
    }
    return std::nullopt;
}

ReadError ParseBasicHeader(std::span<const std::uint8_t> basic, Header& h) {
    ByteReader in(basic);
    auto firstSize = in.U8();
    if (!firstSize || *firstSize < MinFirstHeaderSize || *firstSize > basic.size())
        return ReadError::BadHeader;
    // The fixed part holds at least 30 bytes, so each field up to the CRC is there.
    in.Skip(3);  // archiver version, version needed, host system
    h.flags = *in.U8();
    h.method = *in.U8();
    h.fileType = *in.U8();
    in.Skip(1 + 4);  // garble modifier, modification time
    h.packedSize = *in.U32();
    h.originalSize = *in.U32();
    h.crc = *in.U32();
    // The rest of the fixed part (file spec position, access mode, chapters, extra times and
    // the volume position) is not needed to extract a whole member.
    ByteReader texts(basic.subspan(*firstSize));
    auto name = ReadText(texts);
    if (!name) return ReadError::BadHeader;
    h.name = std::move(*name);
    // An unterminated comment is taken as it is; only the name decides anything.
    auto rest = basic.subspan(*firstSize + texts.Position());
    auto comment = ReadText(texts);
    h.comment = comment ? std::move(*comment) : std::string(rest.begin(), rest.end());
    return ReadError::None;
}

ReadError SkipExtendedHeaders(ByteReader& in) {
    for (;;) {
        auto size = in.U16();
        if (!size) return ReadError::Truncated;
        if (*size == 0) return ReadError::None;
        auto bytes = in.Bytes(*size);
        auto crc = in.U32();
        if (!bytes || !crc) return ReadError::Truncated;
        if (Crc32(*bytes) != *crc) return ReadError::BadHeaderCrc;
    }
}

HeaderResult ParseHeader(std::span<const std::uint8_t> archive, std::size_t offset) {
    HeaderResult result;
    if (offset > archive.size()) {
        result.error = ReadError::Truncated;
        return result;
    }
    ByteReader in(archive.subspan(offset));
    auto sig0 = in.U8();
    auto sig1 = in.U8();
    auto size = in.U16();
    if (!sig0 || !sig1 || !size) {
        result.error = ReadError::Truncated;
        return result;
    }
    if (*sig0 != Sig0 || *sig1 != Sig1 || *size > MaxBasicHeaderSize) {
        result.error = ReadError::BadHeader;
        return result;
    }
    if (*size == 0) {
        result.header.end = true;
        result.header.next = offset + in.Position();
        return result;
    }
    auto basic = in.Bytes(*size);
    auto crc = in.U32();
    if (!basic || !crc) {
        result.error = ReadError::Truncated;
        return result;
    }
    if (Crc32(*basic) != *crc) {
        result.error = ReadError::BadHeaderCrc;
        return result;
    }
    result.error = ParseBasicHeader(*basic, result.header);
    if (result.error == ReadError::None) result.error = SkipExtendedHeaders(in);
    result.header.next = offset + in.Position();
    return result;
}

// Cheap tests first: most stray 60 EA pairs fail them before any CRC is computed.
bool MayBeMainHeader(std::span<const std::uint8_t> archive, std::size_t offset) {
    if (archive.size() - offset < 4 + MinFirstHeaderSize) return false;
    std::size_t size = archive[offset + 2] | archive[offset + 3] << 8;
    std::size_t firstSize = archive[offset + 4];
    return size != 0 && size <= MaxBasicHeaderSize && firstSize >= MinFirstHeaderSize &&
           firstSize <= size && archive[offset + 4 + 6] == TypeMain;
}

std::optional<HeaderResult> FindMainHeader(std::span<const std::uint8_t> archive) {
    std::size_t limit = std::min(archive.size(), MaxScanOffset);
    const std::uint8_t* base = archive.data();
    for (std::size_t offset = 0; offset + 1 < limit; ++offset) {
        auto* hit = static_cast<const std::uint8_t*>(std::memchr(base + offset, Sig0, limit - offset - 1));
        if (!hit) break;
        offset = static_cast<std::size_t>(hit - base);
        if (base[offset + 1] != Sig1 || !MayBeMainHeader(archive, offset)) continue;
        HeaderResult main = ParseHeader(archive, offset);
        if (main.error == ReadError::None && main.header.fileType == TypeMain) return main;
    }
    return std::nullopt;
}

bool IsRootName(std::string_view name, std::string_view wanted) {
    if (name.size() != wanted.size()) return false;
    if (name.find_first_of("/\\") != std::string_view::npos) return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < name.size(); ++i)
        if (lower(name[i]) != lower(wanted[i])) return false;
    return true;
}

}  // namespace

ArchiveWalker::ArchiveWalker(std::span<const std::uint8_t> archive) : archive_(archive) {
    auto main = FindMainHeader(archive);
    if (!main) {
        error_ = ReadError::NotArj;
        done_ = true;
        return;
    }
    comment_ = std::move(main->header.comment);
    next_ = main->header.next;
}

std::optional<Member> ArchiveWalker::Next() {
    if (done_) return std::nullopt;
    HeaderResult result = ParseHeader(archive_, next_);
    if (result.error == ReadError::None && result.header.end) {
        done_ = true;
        return std::nullopt;
    }
    Header& h = result.header;
    if (result.error == ReadError::None && archive_.size() - h.next < h.packedSize)
        result.error = ReadError::Truncated;
    if (result.error != ReadError::None) {
        error_ = result.error;
        done_ = true;
        return std::nullopt;
    }
    Member member;
    member.name = std::move(h.name);
    member.flags = h.flags;
    member.method = h.method;
    member.fileType = h.fileType;
    member.originalSize = h.originalSize;
    member.crc = h.crc;
    member.packed = archive_.subspan(h.next, h.packedSize);
    next_ = h.next + h.packedSize;
    return member;
}

Listing ListMembers(std::span<const std::uint8_t> archive) {
    Listing listing;
    ArchiveWalker walker(archive);
    while (auto member = walker.Next()) listing.members.push_back(std::move(*member));
    listing.error = walker.Error();
    return listing;
}

Lookup FindRootMember(std::span<const std::uint8_t> archive, std::string_view memberName) {
    ArchiveWalker walker(archive);
    while (auto member = walker.Next()) {
        bool isFile = member->fileType == TypeBinary || member->fileType == TypeText;
        if (isFile && IsRootName(member->name, memberName)) return {ReadError::None, std::move(member)};
    }
    return {walker.Error(), std::nullopt};
}

}  // namespace arj
