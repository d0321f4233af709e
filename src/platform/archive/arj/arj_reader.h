// The ARJ container: the main header, then one local header per member, each followed by the
// member's packed data, and an empty header at the end. Every header carries a CRC-32 and may be
// followed by extended headers, which the engine checks and skips.
//
// Format notes:
// - A header is 60 EA, a 16-bit basic header size (0 ends the archive; above 2600 it is no
//   header), the basic header, its CRC-32, then extended headers (16-bit size, bytes, CRC-32)
//   until one of size 0.
// - The basic header opens with its fixed part (its own size in the first byte, 30 bytes in the
//   oldest archives, more in later ones), then the name and the comment, each NUL-terminated.
// - Anything may precede the main header (a self-extractor's program); the archive starts at the
//   first signature in the first 2 MiB whose header is whole, has a valid CRC and is of file
//   type 2.
#pragma once

#include "platform/archive/member_walk.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/byte_source.h"

namespace arj {

enum class ReadError {
    None,
    NotArj,        // no main header anywhere in the scanned range
    Truncated,     // a header or a member's packed data runs past the end of the source
    BadHeader,     // no signature where a header must be, or a header that cannot be parsed
    BadHeaderCrc,  // a basic or extended header whose CRC-32 does not match
};

inline constexpr std::uint8_t FlagGarbled = 0x01;
inline constexpr std::uint8_t FlagVolume = 0x04;   // the member continues in the next volume
inline constexpr std::uint8_t FlagExtFile = 0x08;  // the member started in the previous volume

inline constexpr std::uint8_t TypeBinary = 0;
inline constexpr std::uint8_t TypeText = 1;
inline constexpr std::uint8_t TypeMain = 2;

inline constexpr std::size_t MaxBasicHeaderSize = 2600;

struct Member {
    std::string name;  // the stored bytes, path included, no transcoding
    std::uint8_t flags = 0;
    std::uint8_t method = 0;
    std::uint8_t fileType = 0;
    std::uint32_t originalSize = 0;
    std::uint32_t crc = 0;
    std::uint64_t packedOffset = 0;  // the packed data lies inside the source's size
    std::uint32_t packedSize = 0;
};

// Walks the headers one at a time, so that a search stops at its match and damage after the match
// does not matter. Only headers are read; each member's packed data is stepped over by its size.
// Pre: the source outlives the walker.
class ArchiveWalker {
public:
    explicit ArchiveWalker(const archive::ByteSource& archive);
    ArchiveWalker(const archive::ByteSource&& archive) = delete;

    // The next member, or nothing at the end of the archive or at an error (see Error()).
    std::optional<Member> Next();

    ReadError Error() const { return error_; }
    const std::string& Comment() const { return comment_; }  // the archive's own comment

private:
    const archive::ByteSource& archive_;
    std::uint64_t next_ = 0;
    bool done_ = false;
    ReadError error_ = ReadError::None;
    std::string comment_;
};

struct Listing {
    ReadError error = ReadError::None;  // the error that ended the walk, if any
    std::vector<Member> members;        // every member read before it
};

Listing ListMembers(const archive::ByteSource& archive);

// The first binary or text member whose stored name is memberName at the archive's root
// (IsRootMemberNamed); directories and the other entry types never match.
using Lookup = archive::Lookup<Member, ReadError>;

Lookup FindRootMember(const archive::ByteSource& archive, std::string_view memberName);

}  // namespace arj
