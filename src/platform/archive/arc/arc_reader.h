// The ARC container, and PAK's, which is ARC with two more methods: one header per member, each
// followed by the member's packed data, and a two-byte header at the end.
//
// Format notes:
// - A header is 0x1A, a method byte (0 ends the archive), the name in 13 bytes (NUL-terminated,
//   an 8.3 DOS name), the packed size, the DOS date and time, the CRC-16 of the original bytes
//   and the original size, little-endian: 29 bytes. Method 1's header has no original size
//   (25 bytes): its data is stored.
// - Methods 1 to 11 are members (12 to 19 too, of methods unknown). The later archivers' 20 to 29
// carry information about the
//   archive and 30 a folder, whose data is an archive of its own: none is a member at the root.
// - Headers carry no CRC of their own, and an encrypted member is not marked as one: only its
//   CRC tells.
// - PAK writes records after the end header: each is 0xFE and a type; every type but 0, which
//   ends them, goes on with the number of the header it concerns (1 for the first, 0 for the
//   archive), a 32-bit length and that many bytes. Type 1 is a remark (a comment), 2 the
//   member's folder, 3 a security envelope. Only the folders matter here: a member with one is
//   not at the root. A remark is never a member, of the archive or of anything else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/byte_source.h"
#include "platform/archive/member_walk.h"

namespace arc {

enum class ReadError {
    None,
    NotArc,     // the first header is none: no marker, or a method no archiver wrote
    Truncated,  // a header or a member's packed data runs past the end of the source
    BadHeader,  // no header where one must be: the archive ends without its end header
};

inline constexpr std::uint8_t Marker = 0x1A;
inline constexpr std::uint8_t MethodEnd = 0;
inline constexpr std::uint8_t MethodOldStored = 1;
// Below the information entries every method is a member's, known or not.
inline constexpr std::uint8_t FirstInformationMethod = 20;

struct Member {
    std::string name;  // the stored bytes up to the NUL, no transcoding
    std::uint8_t method = 0;
    std::uint32_t originalSize = 0;
    std::uint16_t crc = 0;
    std::uint64_t packedOffset = 0;  // the packed data lies inside the source's size
    std::uint32_t packedSize = 0;
    std::string folder;  // PAK's folder record for the member (to its first NUL), when it has one

    bool IsFile() const { return method >= 1 && method < FirstInformationMethod; }
};

// How surely the leading bytes of a file are an ARC or PAK archive: 0 when they are not one,
// more the more they agree with a first header.
int ArcBid(std::span<const std::uint8_t> leading);

// Walks the headers one at a time, so that a search stops at its match and damage after it does
// not matter. Pre: the source outlives the walker.
class ArchiveWalker {
public:
    explicit ArchiveWalker(const archive::ByteSource& archive, std::uint64_t start = 0)
        : archive_(archive), next_(start) {}
    ArchiveWalker(const archive::ByteSource&& archive, std::uint64_t start = 0) = delete;

    // The next entry of any method, or nothing at the end of the archive or at an error.
    std::optional<Member> Next();

    ReadError Error() const { return error_; }

    // Once Next() gave nothing with Error() None: where the bytes after the end header begin.
    std::uint64_t AfterEnd() const { return next_; }

private:
    const archive::ByteSource& archive_;
    std::uint64_t next_;
    bool first_ = true;
    bool done_ = false;
    ReadError error_ = ReadError::None;
};

// PAK's folder records from offset on, by header number (1 for the first); a record that runs
// past the end of the source ends them, as does anything that is no record.
std::map<std::uint32_t, std::string> ReadPakFolders(const archive::ByteSource& archive,
                                                    std::uint64_t offset);

// Every entry, each with its PAK folder when the walk reached the end header.
using Listing = archive::Listing<Member, ReadError>;
Listing ListMembers(const archive::ByteSource& archive);

// The first member (IsFile) whose stored name is memberName (IsRootMemberNamed) and that has no
// PAK folder. The walk goes on to the end header for the folders; damage after a match leaves
// the first match.
using Lookup = archive::Lookup<Member, ReadError>;
Lookup FindRootMember(const archive::ByteSource& archive, std::string_view memberName);

}  // namespace arc
