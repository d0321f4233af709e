/*
 * Builds DIR entries by walking a directory's name table in byte order and looking each name up on
 * the host. Size, time and kind come from the stat, the names from the table. The entries hold
 * views into the table's strings, so the table must stay unchanged while they are in use.
 */
#include "platform/dos/directory_listing.h"

#include <cerrno>

#include "platform/dos/dos_directory.h"
#include "platform/dos/drive_map.h"
#include "platform/dos/errno_mapping.h"

namespace {

// ELOOP is a symlink cycle and ENOTDIR a parent that is no longer a directory. Such an entry is
// skipped; another error ends the whole listing.
bool IsGone(int error) { return error == ENOENT || error == ELOOP || error == ENOTDIR; }

}  // namespace

DosResult<std::vector<DirectoryEntry>> ListHostDirectory(HostFileSystem& fs,
                                                         const std::string& driveRoot,
                                                         const HostPlace& directory,
                                                         const DosDirectory& table) {
    std::vector<DirectoryEntry> entries;
    entries.reserve(table.Size());
    for (const DosDirectoryEntry* tableEntry : table.InByteOrder()) {
        const DosDirectoryEntry& name = *tableEntry;
        const HostPlace place = directory.Inside(name.hostName);
        // The target is checked before the stat, so nothing about a place outside the drive
        // reaches the listing.
        if (name.isSymlink) {
            const HostResult<std::string> target = fs.RealPath(place.path);
            if (!target.Ok() && IsGone(target.error)) continue;
            if (!target.Ok()) return ErrorFromErrno(target.error, ErrnoSubject::Directory);
            if (!IsInsideRoot(driveRoot, target.value)) continue;
        }
        const HostResult<HostStat> info = fs.Stat(place);
        if (!info.Ok() && IsGone(info.error)) continue;
        if (!info.Ok()) return ErrorFromErrno(info.error, ErrnoSubject::Directory);
        DirectoryEntry entry;
        const std::string_view dosName = name.dosName;
        const auto dot = dosName.find('.');
        // README.TXT has its dot at 6: base README, extension TXT. Without a dot, npos takes the
        // whole name.
        entry.dosBase = dosName.substr(0, dot);
        if (dot != std::string_view::npos) entry.dosExtension = dosName.substr(dot + 1);
        entry.hostName = name.hostName;
        entry.size = info.value.size;
        entry.modified = ToLocalDateTime(info.value.modifiedSeconds);
        entry.isDirectory = info.value.isDirectory;
        entry.isHidden = !name.hostName.empty() && name.hostName.front() == '.';
        entries.push_back(entry);
    }
    return entries;
}
