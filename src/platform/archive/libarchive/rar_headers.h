// What RAR's headers say that libarchive does not tell its callers, and what it cannot read in
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/archive/libarchive/library_session.h"

namespace libarchive {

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
inline constexpr std::size_t Rar4FileFixed = 32;        // a file header's fixed part
inline constexpr std::uint16_t Rar4FileLarge = 0x0100;  // 64-bit sizes after the fixed part

// Visits the blocks of a RAR 1.5 to 4 archive (its signature at offset 0) in order, until the
// end block, a block that cannot be read or whose sizes reach beyond the archive (which would
// wrap the walk's place around), or visit returning false.
void WalkRar4Blocks(const RandomAccess& source, const std::function<bool(const Rar4Block&)>& visit);

// A file block's name as stored (the OEM one), or nothing when its header is too short for it.
std::optional<std::string_view> Rar4FileName(const Rar4Block& block);

// The archive (from its signature at offset 0) is solid: each member is decoded with the
// dictionary its predecessors left, so reaching a member decodes every one before it.
bool IsSolidRar(const RandomAccess& source);

// RAR 1.5 to 2.x keep an archive's comment inside its main header and a member's inside the
// member's header, outside the header's CRC, where libarchive takes them for damage. This is the
// archive (a RAR 1.5 to 4 one at offset 0) as it reads without those comments, each header's CRC
// made anew over what is left; nothing when it holds no such comment. The source outlives it.
std::unique_ptr<RandomAccess> WithoutHeaderComments(const RandomAccess& source);

// The CRC-32 the archive's headers record for the first member at its root named name (as
// root_member.h compares names), which libarchive 3.6 does not check for a stored member. found is
// false when the headers name no such member (or cannot be walked); crc is empty for a RAR 5
// member recorded with another hash. encrypted: a RAR 5 member's encryption record, which
// libarchive 3.6 does not tell. olderMethod: packed by RAR 1.5 or 2.0, whose methods the library
// lacks (it has RAR 2.9's and 5's); rar20_members.h reads them before the library is asked.
struct RecordedCrc {
    bool found = false;
    std::optional<std::uint32_t> crc;
    bool encrypted = false;
    bool olderMethod = false;
};
RecordedCrc RootMemberCrc(const RandomAccess& source, std::string_view name);

}  // namespace libarchive
