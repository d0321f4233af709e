// The LHA container: one header per member, each followed by the member's packed data, and a
// zero byte at the end. Four header levels, written by the MS-DOS, Amiga and Unix tools alike.
//
// Format notes (offsets from the header's first byte; little-endian):
// - Every level: the method ("-lh5-") at 2, the packed size at 7, the original size at 11 and
//   the level at 20. A first byte of 0 ends the archive.
// - Levels 0 and 1: byte 0 is the size of the rest of the base header, byte 1 its checksum (the
//   sum of those bytes), then at 21 the name's length and the name. Level 0 ends the base header
//   with the CRC-16 after the name; level 1 adds an OS byte and the size of the first extended
//   header, and its "packed size" counts the extended headers too.
// - Level 2: the whole header's size at 0 (16 bits), the CRC-16 at 21, the first extended
//   header's size at 24; level 3: 4 at 0, the CRC-16 at 21, the whole header's size at 24 and
//   the first extended header's size at 28 (32 bits, as every size in its extended headers).
// - An extended header: a type byte, its data, then the size of the next (0: none). Type 1 is
//   the name, type 2 the directory (components separated by FF), type 0x42 64-bit sizes.
// - Amiga tools put a file comment after a NUL inside a level 0 name; Unix ones write FF or '/'
//   between a level 0 name's directories, MS-DOS ones '\'.
// - A self-extractor's program comes before the first header: the archive starts at the first
//   place within ScanWindow whose bytes form a header.
#pragma once

#include "platform/archive/member_walk.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/byte_source.h"

namespace lzh {

inline constexpr std::uint64_t ScanWindow = 128 * 1024;

enum class ReadError {
    None,
    NotLzh,     // no header at the start nor anywhere in the scan window
    Truncated,  // a header or a member's packed data runs past the end of the source
    BadHeader,  // a header that cannot be parsed, or whose checksum does not match
};

struct Member {
    std::string name;  // the stored name; directories joined with '/'
    bool atRoot = true;
    std::string method;  // the five method bytes, e.g. "-lh5-"
    unsigned level = 0;
    std::uint64_t originalSize = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t packedOffset = 0;  // the packed data lies inside the source's size
    std::uint16_t crc = 0;
};

// How sure the bytes at the start of the span are to be an LHA header: 0 for not at all; a level 0
// or 1 header with its checksum right is surer than one of level 2 or 3.
int HeaderBid(std::span<const std::uint8_t> bytes);

// Where the archive starts: 0, or the first header in the scan window (a self-extractor).
std::optional<std::uint64_t> FindArchiveStart(const archive::ByteSource& archive);

// The first member whose name is memberName at the archive's root (IsRootMemberNamed), any
// method; directory entries never match.
using Lookup = archive::Lookup<Member, ReadError>;

Lookup FindRootMember(const archive::ByteSource& archive, std::string_view memberName);

// Every member up to the end or the first error (tests, the fuzzer).
struct Listing {
    ReadError error = ReadError::None;
    std::vector<Member> members;
};

Listing ListMembers(const archive::ByteSource& archive);

}  // namespace lzh
