// The ZOO container: an archive header that points to the first directory entry, then a chain
// of entries, each pointing to the next one and to its member's packed data; an entry that
// points to no next one closes the chain.
//
// Format notes:
// - The archive header is 20 bytes of text ("ZOO 2.10 Archive." and a ^Z), the tag 0xFDC4A7DC,
//   the offset of the first entry and its negation, little-endian like every field.
// - An entry: the tag, its type (1, or 2 with a variable part), the method, the offset of the
//   next entry, the offset of the data, the DOS date and time, the CRC-16 of the original bytes,
//   the original and the packed size, the version needed, a deleted flag, the file structure,
//   the comment's offset and size and the 8.3 name in 13 bytes: 51 bytes. Type 2 adds the size
//   of the variable part, a time zone and the entry's own CRC, then in the variable part the
//   lengths of a long name and of a folder name and the two names.
// - Deleted entries stay in the chain; they are no members.
// - Entries follow each other in the file, so a next offset that does not move on is damage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/byte_source.h"
#include "platform/archive/member_walk.h"

namespace zoo {

enum class ReadError {
    None,
    NotZoo,     // no archive header: no text and tag where they must be
    Truncated,  // an entry or a member's packed data runs past the end of the source
    BadHeader,  // no entry where one must be, or a chain that does not move on
};

inline constexpr std::uint32_t Tag = 0xFDC4A7DC;

struct Member {
    std::string name;    // the long name when the entry has one, else the 8.3 name
    std::string folder;  // the folder name of a type 2 entry, empty at the root
    std::uint8_t method = 0;
    bool deleted = false;
    std::uint32_t originalSize = 0;
    std::uint16_t crc = 0;
    std::uint64_t packedOffset = 0;  // the packed data lies inside the source's size
    std::uint32_t packedSize = 0;
};

// How surely the leading bytes of a file are a ZOO archive: 0 when they are not one.
int ZooBid(std::span<const std::uint8_t> leading);

// Walks the chain one entry at a time. Pre: the source outlives the walker.
class ArchiveWalker {
public:
    explicit ArchiveWalker(const archive::ByteSource& archive);
    ArchiveWalker(const archive::ByteSource&& archive) = delete;

    // The next entry, deleted ones included, or nothing at the end or at an error.
    std::optional<Member> Next();

    ReadError Error() const { return error_; }

private:
    std::optional<Member> Fail(ReadError error);

    const archive::ByteSource& archive_;
    std::uint64_t next_ = 0;
    bool done_ = false;
    ReadError error_ = ReadError::None;
};

using Listing = archive::Listing<Member, ReadError>;
Listing ListMembers(const archive::ByteSource& archive);

// The first member, not deleted and not in a folder, whose name is memberName
// (IsRootMemberNamed).
using Lookup = archive::Lookup<Member, ReadError>;
Lookup FindRootMember(const archive::ByteSource& archive, std::string_view memberName);

}  // namespace zoo
