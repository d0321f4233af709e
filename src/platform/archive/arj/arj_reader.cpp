#include "platform/archive/arj/arj_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/archive/byte_reader.h"
#include "platform/archive/crc32.h"
#include "platform/archive/root_member.h"

namespace arj {
namespace {

using archive::ByteReader;

constexpr std::uint8_t Sig0 = 0x60;
constexpr std::uint8_t Sig1 = 0xEA;
constexpr std::size_t MinFirstHeaderSize = 30;
// A self-extractor's program is far smaller than this; the bound keeps the scan of a hostile
// file full of near-signatures short.
constexpr std::size_t MaxScanOffset = 2u << 20;
// Most archives start at offset 0 and a self-extractor's program is a few chunks long, so the
// scan mostly costs one small read.
constexpr std::size_t ScanChunk = 16u << 10;
// The bytes of a header's start that MayBeMainHeader looks at.
constexpr std::size_t ProbeSize = 4 + MinFirstHeaderSize;

struct Header {
    bool end = false;        // the empty header that closes the archive
    std::uint64_t next = 0;  // offset just past the header and its extended headers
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

// Reads a header forward from its offset through one buffer, big enough that a basic header and
// the end of its extended headers mostly come in one read of the source.
class HeaderCursor {
public:
    HeaderCursor(const archive::ByteSource& source, std::uint64_t offset)
        : source_(source), offset_(offset) {}

    std::uint64_t Offset() const { return offset_; }

    // The next count bytes, valid until the next call; nothing when the source ends first.
    std::optional<std::span<const std::uint8_t>> Take(std::size_t count) {
        if (buffer_.size() - used_ < count) {
            // No more than the source holds: most archives are smaller than the window.
            const std::uint64_t left = source_.Size() > offset_ ? source_.Size() - offset_ : 0;
            if (left < count) return std::nullopt;
            buffer_.resize(
                static_cast<std::size_t>(std::min<std::uint64_t>(left, std::max(count, Window))));
            buffer_.resize(source_.ReadAt(offset_, buffer_));
            used_ = 0;
            if (buffer_.size() < count) return std::nullopt;
        }
        auto part = std::span<const std::uint8_t>(buffer_).subspan(used_, count);
        used_ += count;
        offset_ += count;
        return part;
    }

private:
    // Signature, size, the largest basic header, its CRC and an empty extended header's size.
    static constexpr std::size_t Window = 4 + MaxBasicHeaderSize + 4 + 2;

    const archive::ByteSource& source_;
    std::uint64_t offset_;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;
};

ReadError SkipExtendedHeaders(HeaderCursor& cursor) {
    for (;;) {
        auto sizeBytes = cursor.Take(2);
        if (!sizeBytes) return ReadError::Truncated;
        std::uint16_t size = *ByteReader(*sizeBytes).U16();
        if (size == 0) return ReadError::None;
        auto header = cursor.Take(size + std::size_t{4});
        if (!header) return ReadError::Truncated;
        ByteReader in(*header);
        auto bytes = in.Bytes(size);
        if (Crc32(*bytes) != *in.U32()) return ReadError::BadHeaderCrc;
    }
}

HeaderResult ParseHeader(const archive::ByteSource& source, std::uint64_t offset) {
    HeaderResult result;
    HeaderCursor cursor(source, offset);
    auto start = cursor.Take(4);
    if (!start) {
        result.error = ReadError::Truncated;
        return result;
    }
    ByteReader in(*start);
    auto sig0 = *in.U8();
    auto sig1 = *in.U8();
    auto size = *in.U16();
    if (sig0 != Sig0 || sig1 != Sig1 || size > MaxBasicHeaderSize) {
        result.error = ReadError::BadHeader;
        return result;
    }
    if (size == 0) {
        result.header.end = true;
        result.header.next = cursor.Offset();
        return result;
    }
    auto basicAndCrc = cursor.Take(size + std::size_t{4});
    if (!basicAndCrc) {
        result.error = ReadError::Truncated;
        return result;
    }
    ByteReader basicIn(*basicAndCrc);
    auto basic = *basicIn.Bytes(size);
    if (Crc32(basic) != *basicIn.U32()) {
        result.error = ReadError::BadHeaderCrc;
        return result;
    }
    result.error = ParseBasicHeader(basic, result.header);
    if (result.error == ReadError::None) result.error = SkipExtendedHeaders(cursor);
    result.header.next = cursor.Offset();
    return result;
}

// Cheap tests first: most stray 60 EA pairs fail them before any CRC is computed.
bool MayBeMainHeader(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (bytes.size() - offset < ProbeSize) return false;
    std::size_t size = std::size_t{bytes[offset + 2]} | std::size_t{bytes[offset + 3]} << 8;
    std::size_t firstSize = bytes[offset + 4];
    return size != 0 && size <= MaxBasicHeaderSize && firstSize >= MinFirstHeaderSize &&
           firstSize <= size && bytes[offset + 4 + 6] == TypeMain;
}

// The signature of the main header lies wholly in the first MaxScanOffset bytes. They are read
// a chunk at a time, each with the bytes the cheap tests need past its end.
std::optional<HeaderResult> FindMainHeader(const archive::ByteSource& source) {
    const std::uint64_t limit = std::min<std::uint64_t>(source.Size(), MaxScanOffset);
    // A chunk and its probe bytes, or the whole of a smaller archive; not zeroed, as only the
    // bytes read are looked at.
    const auto bufferSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(ScanChunk + ProbeSize, source.Size()));
    const auto storage = std::make_unique_for_overwrite<std::uint8_t[]>(bufferSize);
    const std::span<std::uint8_t> buffer(storage.get(), bufferSize);
    for (std::uint64_t start = 0; start + 1 < limit; start += ScanChunk) {
        const std::span<const std::uint8_t> chunk(buffer.data(), source.ReadAt(start, buffer));
        if (chunk.size() < 2) break;
        // Signatures that start in this chunk, both bytes read and inside the limit.
        const auto ends = static_cast<std::size_t>(
            std::min<std::uint64_t>({ScanChunk, limit - 1 - start, chunk.size() - 1}));
        for (std::size_t i = 0; i < ends; ++i) {
            auto* hit =
                static_cast<const std::uint8_t*>(std::memchr(chunk.data() + i, Sig0, ends - i));
            if (!hit) break;
            i = static_cast<std::size_t>(hit - chunk.data());
            if (chunk[i + 1] != Sig1 || !MayBeMainHeader(chunk, i)) continue;
            HeaderResult main = ParseHeader(source, start + i);
            if (main.error == ReadError::None && main.header.fileType == TypeMain) return main;
        }
        if (chunk.size() < buffer.size()) break;  // the source ended in this chunk
    }
    return std::nullopt;
}

}  // namespace

ArchiveWalker::ArchiveWalker(const archive::ByteSource& archive) : archive_(archive) {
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
    const std::uint64_t size = archive_.Size();
    if (result.error == ReadError::None && (h.next > size || size - h.next < h.packedSize))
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
    member.packedOffset = h.next;
    member.packedSize = h.packedSize;
    next_ = h.next + h.packedSize;
    return member;
}

Listing ListMembers(const archive::ByteSource& archive) {
    Listing listing;
    ArchiveWalker walker(archive);
    while (auto member = walker.Next()) listing.members.push_back(std::move(*member));
    listing.error = walker.Error();
    return listing;
}

Lookup FindRootMember(const archive::ByteSource& archive, std::string_view memberName) {
    ArchiveWalker walker(archive);
    while (auto member = walker.Next()) {
        bool isFile = member->fileType == TypeBinary || member->fileType == TypeText;
        if (isFile && IsRootMemberNamed(member->name, memberName))
            return {ReadError::None, std::move(member)};
    }
    return {walker.Error(), std::nullopt};
}

}  // namespace arj
