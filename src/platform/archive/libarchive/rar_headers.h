// What RAR's headers say that libarchive does not tell its callers, and what it cannot read in
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/libarchive/library_session.h"

namespace libarchive {

// A RAR 1.5 to 4 block starts with a base: the low half of the header's CRC-32 (over the header
// from its type on), the type, the flags and the header's size; a long block's data size follows.
inline constexpr std::size_t Rar4BlockTypeAt = 2;
inline constexpr std::size_t Rar4BlockFlagsAt = 3;
inline constexpr std::size_t Rar4BlockSizeAt = 5;
inline constexpr std::size_t Rar4BlockBase = 7;
inline constexpr std::size_t Rar4BlockDataSizeAt = 7;
inline constexpr std::uint16_t Rar4LongBlock = 0x8000;

// One block of a RAR 1.5 to 4 archive: its place, type, flags, whole header, and the size of the
// data after the header (a member's packed size, its high half joined when the header has one).
struct Rar4Block {
    std::uint64_t at = 0;
    std::uint8_t type = 0;
    std::uint16_t flags = 0;
    std::span<const std::uint8_t> header;
    std::uint64_t data = 0;
};
inline constexpr std::uint8_t Rar4FileBlock = 0x74;

// A RAR 1.5 to 4 file header: the places of its fields from the block's start, after the base
// every block has (CRC, type, flags, header size), and its flags and stored method.
inline constexpr std::size_t Rar4FilePackedAt = 7;    // low half of the packed size
inline constexpr std::size_t Rar4FileSizeAt = 11;     // low half of the unpacked size
inline constexpr std::size_t Rar4FileCrcAt = 16;      // CRC-32 of the unpacked bytes
inline constexpr std::size_t Rar4FileVersionAt = 24;  // the unpack version: 15, 20, 26, 29
inline constexpr std::size_t Rar4FileMethodAt = 25;
inline constexpr std::size_t Rar4FileNameSizeAt = 26;
inline constexpr std::size_t Rar4FileFixed = 32;  // the fixed part's size
// With Rar4FileLarge, the sizes' high halves follow the fixed part, then the name.
inline constexpr std::size_t Rar4FileHighPackedAt = Rar4FileFixed;
inline constexpr std::size_t Rar4FileHighSizeAt = Rar4FileFixed + 4;
inline constexpr std::size_t Rar4FileLargeSize = 8;

inline constexpr std::uint16_t Rar4FileSplit = 0x0003;  // continued from or in another volume
inline constexpr std::uint16_t Rar4FileEncrypted = 0x0004;
inline constexpr std::uint16_t Rar4FileComment = 0x0008;
inline constexpr std::uint16_t Rar4FileSolid = 0x0010;  // goes on from the member before
inline constexpr std::uint16_t Rar4FileDirectoryMask = 0x00E0;
inline constexpr std::uint16_t Rar4FileLarge = 0x0100;  // 64-bit sizes after the fixed part
inline constexpr std::uint16_t Rar4FileSalt = 0x0400;
inline constexpr std::uint16_t Rar4FileExtendedTime = 0x1000;
inline constexpr std::uint8_t Rar4Stored = 0x30;

// A RAR 1.5 to 4 member as its file header records it.
struct Rar4Member {
    std::uint64_t dataAt = 0;  // where its packed data starts
    std::uint64_t packed = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::uint16_t flags = 0;
    std::uint8_t version = 0;
    std::uint8_t method = 0;
    std::string name;  // as stored (the OEM one)

    bool IsDirectory() const { return (flags & Rar4FileDirectoryMask) == Rar4FileDirectoryMask; }
};

// Visits the blocks of a RAR 1.5 to 4 archive (its signature at offset 0) in order, until the
// end block, a block that cannot be read or whose sizes reach beyond the archive (which would
// wrap the walk's place around), or visit returning false.
void WalkRar4Blocks(const RandomAccess& source, const std::function<bool(const Rar4Block&)>& visit);

// A file block's name as stored (the OEM one), or nothing when its header is too short for it.
std::optional<std::string_view> Rar4FileName(const Rar4Block& block);

// The file headers of a RAR 1.5 to 4 archive (its signature at offset 0) in order, as far as
// they can be walked: up to a file header too short for its fields. Empty for any other
// archive. One reading of an archive walks them once and hands them to each reader below.
std::vector<Rar4Member> Rar4Members(const RandomAccess& source);

// The archive (from its signature at offset 0) is solid: each member is decoded with the
// dictionary its predecessors left, so reaching a member decodes every one before it.
bool IsSolidRar(const RandomAccess& source);

// RAR 1.5 to 2.x keep an archive's comment inside its main header and a member's inside the
// member's header, outside the header's CRC, where libarchive takes them for damage. This is the
// archive (a RAR 1.5 to 4 one at offset 0) as it reads without those comments, each header's CRC
// made anew over what is left; nothing when it holds no such comment. The source outlives it.
std::unique_ptr<RandomAccess> WithoutHeaderComments(const RandomAccess& source);

// The CRC-32 the archive's headers record for the first member at its root named name (as
// root_member.h compares names), which libarchive 3.6 does not check for a stored member: a RAR
// 1.5 to 4 archive's from rar4Members (Rar4Members(source)), a RAR 5 one's from its headers. found
// is false when the headers name no such member (or cannot be walked); crc is empty for a RAR 5
// member recorded with another hash. encrypted: a RAR 5 member's encryption record, which
// libarchive 3.6 does not tell. olderMethod: packed by RAR 1.5 or 2.0, whose methods the library
// lacks (it has RAR 2.9's and 5's); rar20_members.h reads them before the library is asked.
struct RecordedCrc {
    bool found = false;
    std::optional<std::uint32_t> crc;
    bool encrypted = false;
    bool olderMethod = false;
};
RecordedCrc RootMemberCrc(const RandomAccess& source, std::span<const Rar4Member> rar4Members,
                          std::string_view name);

}  // namespace libarchive
