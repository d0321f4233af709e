#include "platform/dos/directory_listing.h"

#include <cerrno>
#include <unordered_set>

#include "platform/dos/dos_directory.h"
#include "platform/dos/drive_map.h"
#include "platform/dos/errno_mapping.h"

namespace {

bool IsGone(int error) { return error == ENOENT || error == ELOOP || error == ENOTDIR; }

}  // namespace

DosResult<std::vector<DirectoryEntry>> ListHostDirectory(HostFileSystem& fs,
                                                         const std::string& driveRoot,
                                                         const std::string& directory) {
    const auto listing = fs.ReadDirectory(directory);
    if (!listing.Ok()) return ErrorFromErrno(listing.error, ErrnoSubject::Directory);
    std::vector<std::string> hostNames;
    std::unordered_set<std::string> symlinks;
    for (const auto& entry : listing.value) {
        hostNames.push_back(entry.name);
        if (entry.isSymlink) symlinks.insert(entry.name);
    }
    const DosDirectory table(std::move(hostNames));

    std::vector<DirectoryEntry> entries;
    entries.reserve(table.Entries().size());
    for (const auto& name : table.Entries()) {
        const std::string path = (directory == "/" ? "" : directory) + "/" + name.hostName;
        if (symlinks.count(name.hostName)) {
            const HostResult<std::string> target = fs.RealPath(path);
            if (!target.Ok() && IsGone(target.error)) continue;
            if (!target.Ok()) return ErrorFromErrno(target.error, ErrnoSubject::Directory);
            if (!IsInsideRoot(driveRoot, target.value)) continue;
        }
        const HostResult<HostStat> info = fs.Stat(path);
        if (!info.Ok() && IsGone(info.error)) continue;
        if (!info.Ok()) return ErrorFromErrno(info.error, ErrnoSubject::Directory);
        DirectoryEntry entry;
        const auto dot = name.dosName.find('.');
        entry.dosBase = name.dosName.substr(0, dot);
        if (dot != std::string::npos) entry.dosExtension = name.dosName.substr(dot + 1);
        entry.hostName = name.hostName;
        entry.size = info.value.size;
        entry.modified = ToLocalDateTime(info.value.modifiedSeconds);
        entry.isDirectory = info.value.isDirectory;
        entry.isHidden = !name.hostName.empty() && name.hostName.front() == '.';
        entries.push_back(std::move(entry));
    }
    return entries;
}
