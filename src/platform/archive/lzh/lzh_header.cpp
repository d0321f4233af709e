#include "platform/archive/lzh/lzh_header.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/archive/root_member.h"

namespace lzh {
namespace {

constexpr std::size_t MethodAt = 2;
constexpr std::size_t LevelAt = 20;
constexpr std::size_t FixedPart = 22;  // the fields every level has, up to the name's length
constexpr std::uint64_t MaxHeaderSize = 64 * 1024;

std::uint16_t U16At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t U32At(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

bool LooksLikeMethod(std::span<const std::uint8_t> b) {
    return b[MethodAt] == '-' && b[MethodAt + 1] == 'l' && b[MethodAt + 4] == '-';
}

std::uint8_t Checksum(std::span<const std::uint8_t> bytes) {
    unsigned sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    return static_cast<std::uint8_t>(sum);
}

// Reads exactly out.size() bytes at offset, or says why not.
bool ReadExactly(const archive::ByteSource& archive, std::uint64_t offset,
                 std::span<std::uint8_t> out) {
    return archive.ReadAt(offset, out) == out.size();
}

struct Parsed {
    ReadError error = ReadError::None;
    bool end = false;
    Member member;
    std::uint64_t next = 0;  // where the next header starts
};

Parsed Failed(ReadError error) {
    Parsed parsed;
    parsed.error = error;
    return parsed;
}

// The name with FF and '\' as directory separators read as '/'.
std::string PathText(std::span<const std::uint8_t> bytes) {
    std::string text(bytes.begin(), bytes.end());
    for (char& c : text)
        if (c == '\xFF' || c == '\\') c = '/';
    return text;
}

// The extended headers from offset, sizes sizeWidth bytes wide, the first of size first.
// Their total size goes to total; the name and directory they hold to member.
ReadError ReadExtendedHeaders(const archive::ByteSource& archive, std::uint64_t offset,
                              unsigned sizeWidth, std::uint64_t first, std::uint64_t limit,
                              Member& member, std::uint64_t& total) {
    std::uint64_t size = first;
    std::vector<std::uint8_t> ext;
    std::string directory;
    total = 0;
    while (size != 0) {
        if (size < 1 + sizeWidth) return ReadError::BadHeader;
        if (total + size > limit) return ReadError::BadHeader;
        ext.resize(size);
        if (!ReadExactly(archive, offset + total, ext)) return ReadError::Truncated;
        std::span<const std::uint8_t> data = std::span(ext).subspan(1, size - 1 - sizeWidth);
        switch (ext[0]) {
            case 0x01: member.name = PathText(data); break;
            case 0x02: directory = PathText(data); break;
            case 0x42:
                if (data.size() >= 16) {
                    member.packedSize =
                        std::uint64_t{U32At(data, 0)} | std::uint64_t{U32At(data, 4)} << 32;
                    member.originalSize =
                        std::uint64_t{U32At(data, 8)} | std::uint64_t{U32At(data, 12)} << 32;
                }
                break;
            default: break;
        }
        total += size;
        size = sizeWidth == 2 ? U16At(ext, size - 2) : U32At(ext, size - 4);
    }
    directory.erase(0, directory.find_first_not_of('/'));
    while (!directory.empty() && directory.back() == '/') directory.pop_back();
    if (!directory.empty()) {
        member.atRoot = false;
        member.name = directory + "/" + member.name;
    }
    return ReadError::None;
}

Parsed ReadLevel01(const archive::ByteSource& archive, std::uint64_t offset,
                   std::span<const std::uint8_t> fixed) {
    Parsed parsed;
    const std::size_t baseSize = std::size_t{fixed[0]} + 2;
    std::vector<std::uint8_t> base(baseSize);
    if (!ReadExactly(archive, offset, base)) return Failed(ReadError::Truncated);
    if (baseSize < FixedPart || Checksum(std::span(base).subspan(2)) != base[1])
        return Failed(ReadError::BadHeader);
    Member& m = parsed.member;
    m.level = base[LevelAt];
    const std::size_t nameLength = base[21];
    const std::size_t after = FixedPart + nameLength;  // the CRC-16
    const std::size_t needed = after + (m.level == 0 ? 2 : 5);
    if (needed > baseSize) return Failed(ReadError::BadHeader);
    auto name = std::span<const std::uint8_t>(base).subspan(FixedPart, nameLength);
    // An Amiga comment follows a NUL in the name.
    name = name.first(std::find(name.begin(), name.end(), 0) - name.begin());
    m.name = PathText(name);
    m.crc = U16At(base, after);
    m.originalSize = U32At(base, 11);
    std::uint64_t packed = U32At(base, 7);
    std::uint64_t extTotal = 0;
    if (m.level == 1) {
        ReadError error = ReadExtendedHeaders(archive, offset + baseSize, 2,
                                              U16At(base, baseSize - 2), packed, m, extTotal);
        if (error != ReadError::None) return Failed(error);
        packed -= extTotal;  // the extended headers fit inside it (checked above)
    }
    m.packedSize = packed;
    m.packedOffset = offset + baseSize + extTotal;
    return parsed;
}

Parsed ReadLevel23(const archive::ByteSource& archive, std::uint64_t offset,
                   std::span<const std::uint8_t> fixed) {
    Parsed parsed;
    Member& m = parsed.member;
    m.level = fixed[LevelAt];
    const unsigned width = m.level == 2 ? 2 : 4;
    const std::size_t baseSize = m.level == 2 ? 26 : 32;
    std::vector<std::uint8_t> base(baseSize);
    if (!ReadExactly(archive, offset, base)) return Failed(ReadError::Truncated);
    if (m.level == 3 && U16At(base, 0) != 4) return Failed(ReadError::BadHeader);
    const std::uint64_t headerSize = m.level == 2 ? U16At(base, 0) : U32At(base, 24);
    if (headerSize < baseSize || headerSize > MaxHeaderSize) return Failed(ReadError::BadHeader);
    m.crc = U16At(base, 21);
    m.packedSize = U32At(base, 7);
    m.originalSize = U32At(base, 11);
    const std::uint64_t first = m.level == 2 ? U16At(base, 24) : U32At(base, 28);
    std::uint64_t extTotal = 0;
    ReadError error = ReadExtendedHeaders(archive, offset + baseSize, width, first,
                                          headerSize - baseSize, m, extTotal);
    if (error != ReadError::None) return Failed(error);
    m.packedOffset = offset + headerSize;
    return parsed;
}

Parsed ReadHeader(const archive::ByteSource& archive, std::uint64_t offset) {
    std::array<std::uint8_t, FixedPart> fixed{};
    const std::size_t got = archive.ReadAt(offset, fixed);
    // The end marker, or the data simply ending where it would be: both end the archive.
    if (got == 0 || fixed[0] == 0) {
        Parsed ended;
        ended.end = true;
        return ended;
    }
    if (got < fixed.size()) return Failed(ReadError::Truncated);
    if (!LooksLikeMethod(fixed)) return Failed(ReadError::BadHeader);
    Parsed parsed;
    switch (fixed[LevelAt]) {
        case 0:
        case 1: parsed = ReadLevel01(archive, offset, fixed); break;
        case 2:
        case 3: parsed = ReadLevel23(archive, offset, fixed); break;
        default: return Failed(ReadError::BadHeader);
    }
    if (parsed.error != ReadError::None) return parsed;
    Member& m = parsed.member;
    if (m.name.find('/') != std::string::npos) m.atRoot = false;
    m.method.assign(fixed.begin() + MethodAt, fixed.begin() + MethodAt + 5);
    if (m.packedOffset > archive.Size() || m.packedSize > archive.Size() - m.packedOffset)
        return Failed(ReadError::Truncated);
    parsed.next = m.packedOffset + m.packedSize;
    return parsed;
}

// Pre: the walk starts at start, a header.
template <typename Visit>
ReadError Walk(const archive::ByteSource& archive, std::uint64_t start, Visit visit) {
    std::uint64_t offset = start;
    for (;;) {
        Parsed parsed = ReadHeader(archive, offset);
        if (parsed.error != ReadError::None) return parsed.error;
        if (parsed.end) return ReadError::None;
        if (!visit(parsed.member)) return ReadError::None;
        offset = parsed.next;
    }
}

}  // namespace

int HeaderBid(std::span<const std::uint8_t> b) {
    if (b.size() < FixedPart || b[0] == 0 || !LooksLikeMethod(b)) return 0;
    const unsigned level = b[LevelAt];
    if (level == 2 || level == 3) return 30;
    if (level > 1) return 0;
    const std::size_t baseSize = std::size_t{b[0]} + 2;
    if (baseSize < FixedPart || baseSize > b.size()) return 0;
    return Checksum(b.subspan(2, baseSize - 2)) == b[1] ? 40 : 0;
}

std::optional<std::uint64_t> FindArchiveStart(const archive::ByteSource& archive) {
    std::array<std::uint8_t, 258> first{};  // the largest level 0 or 1 base header
    if (HeaderBid(std::span(first).first(archive.ReadAt(0, first))) > 0) return 0;
    std::vector<std::uint8_t> window(
        static_cast<std::size_t>(std::min<std::uint64_t>(archive.Size(), ScanWindow + 300)));
    window.resize(archive.ReadAt(0, window));
    for (std::size_t at = 0; at + FixedPart <= window.size() && at <= ScanWindow; ++at) {
        if (window[at + MethodAt] != '-') continue;  // the quick test first
        if (HeaderBid(std::span(window).subspan(at)) > 0) return at;
    }
    return std::nullopt;
}

Lookup FindRootMember(const archive::ByteSource& archive, std::string_view memberName) {
    Lookup lookup;
    const std::optional<std::uint64_t> start = FindArchiveStart(archive);
    if (!start) {
        lookup.error = ReadError::NotLzh;
        return lookup;
    }
    lookup.error = Walk(archive, *start, [&](const Member& m) {
        if (!m.atRoot || m.method == "-lhd-" || !IsRootMemberNamed(m.name, memberName)) return true;
        lookup.member = m;
        return false;
    });
    if (lookup.member) lookup.error = ReadError::None;
    return lookup;
}

Listing ListMembers(const archive::ByteSource& archive) {
    Listing listing;
    const std::optional<std::uint64_t> start = FindArchiveStart(archive);
    if (!start) {
        listing.error = ReadError::NotLzh;
        return listing;
    }
    listing.error = Walk(archive, *start, [&](const Member& m) {
        listing.members.push_back(m);
        return true;
    });
    return listing;
}

}  // namespace lzh
