// Extraction of one named member from an archive (ZIP, ARJ, ARC/PAK, ZOO, LZH, RAR,
// 7z, CAB, tar), in process;
// archive_formats.h tells which format a file is.
// Archives are untrusted: every outcome other than Extracted leaves no target file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/posix/host_file_system.h"

enum class ExtractOutcome {
    Extracted,          // the member's bytes are in the target file, CRC checked
    NotAnArchive,       // the archive cannot be opened or read as one of its kind
    NoSuchMember,       // no member of that name at the archive's root
    UnsupportedMethod,  // a compression method the engine does not decode
    Encrypted,          // encrypted (ZIP) or garbled (ARJ) member
    Corrupt,            // bad compressed data, truncated data or a CRC mismatch
    TooLarge,           // the decoded member would exceed MaxMemberSize
    ReadFailed,         // a host call failed while the archive was read: says nothing of it
    WriteFailed,        // the target file could not be written, or something stood in its place
};

// The host failed the extraction (ReadFailed, WriteFailed): the member may well be there, so its
// absence from the target is no answer about the archive.
constexpr bool IsHostFailure(ExtractOutcome outcome) {
    return outcome == ExtractOutcome::ReadFailed || outcome == ExtractOutcome::WriteFailed;
}

// An archive that could not be opened for reading with this errno: not there, or not a regular
// file (a FIFO, a directory), is no archive; anything else is the host's failure.
ExtractOutcome OpenFailureOutcome(int error);

// The sticky bit, which no regular file needs on Linux: a member file the catalogue extracts for
// itself carries it, so that one a run could not remove (the disk refused even that) is told
// from the user's own file of that name by the runs after it.
inline constexpr std::uint32_t RunFileMark = 01000;

// No description is anywhere near this long; the cap keeps a decompression bomb off the disk.
inline constexpr std::size_t MaxMemberSize = 1 << 20;

// What an extraction can tell beyond its outcome, for a caller that must know which side failed
// and which file it made.
struct ExtractDetails {
    // Asked: the member file carries RunFileMark, as a file the catalogue made for itself.
    bool mark = false;
    // Asked: a ZIP self-extractor whose offsets count from its archive is read all the same.
    bool readUnadjusted = false;
    // Asked: the member's method is named (method below). Naming a ZIP member's looks into its
    // local header, which only a record of the entry needs.
    bool nameMethod = false;
    int readError = 0;  // ReadFailed: the errno of the archive's open or read
    // Extracted: the member file made, by device and inode, as it was when it took its name.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // Extracted and asked: the member's method as its format names it ("-lh5-"), where the
    // reader tells.
    std::string method;
};

// Pre: memberName is a bare name (no path); it is compared with the member's name at the
// archive's root ignoring ASCII letter case. Every file is reached through fs. An archive that is
// not a regular file (a FIFO, a device) is NotAnArchive at once; a host call that fails while it
// is read is ReadFailed, whatever the archive would have given. The member takes the target's
// name only when it is whole, replacing a regular file of that name; a symlink, a directory or
// anything else in the target's place is left alone (WriteFailed). A marked member file
// (ExtractDetails::mark) is made under a free name at once instead, and removed again when it
// cannot be written whole.
// details, when given, receives what ExtractDetails holds.
ExtractOutcome ExtractZipMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details = nullptr);
ExtractOutcome ExtractArjMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details = nullptr);
// ARC and PAK (a member whose CRC-16 fails is Corrupt: ARC marks no encryption); ZOO.
ExtractOutcome ExtractArcMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details = nullptr);
ExtractOutcome ExtractZooMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details = nullptr);
// LHA and LZH, MS-DOS and Amiga, every header level.
ExtractOutcome ExtractLzhMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details = nullptr);
// Through libarchive: RAR, 7z, CAB, and tar plain or compressed with gzip, bzip2 or xz.
ExtractOutcome ExtractRarMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details = nullptr);
ExtractOutcome ExtractSevenZipMember(HostFileSystem& fs, const HostPlace& archive,
                                     std::string_view memberName, const HostPlace& target,
                                     ExtractDetails* details = nullptr);
ExtractOutcome ExtractCabMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details = nullptr);
ExtractOutcome ExtractTarMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details = nullptr);

std::string_view OutcomeText(ExtractOutcome outcome);
