#include "platform/dos/directory_table_cache.h"

#include "platform/dos/errno_mapping.h"

DosResult<const DosDirectory*> DirectoryTableCache::TableFor(const std::string& directory, bool fresh) {
    const HostResult<HostStat> info = fs_.Stat(directory);
    if (!info.Ok()) return ErrorFromErrno(info.error, ErrnoSubject::Directory);
    Cached& cached = tables_[directory];
    const bool unchanged = cached.table && cached.inode == info.value.inode &&
                           cached.seconds == info.value.modifiedSeconds &&
                           cached.nanoseconds == info.value.modifiedNanoseconds;
    if (unchanged && !fresh) return static_cast<const DosDirectory*>(cached.table.get());

    const auto listing = fs_.ReadDirectory(directory);
    if (!listing.Ok()) {
        tables_.erase(directory);
        return ErrorFromErrno(listing.error, ErrnoSubject::Directory);
    }
    std::vector<std::string> hostNames;
    hostNames.reserve(listing.value.size());
    for (const auto& entry : listing.value) hostNames.push_back(entry.name);
    cached.table = std::make_unique<DosDirectory>(std::move(hostNames));
    cached.inode = info.value.inode;
    cached.seconds = info.value.modifiedSeconds;
    cached.nanoseconds = info.value.modifiedNanoseconds;
    return static_cast<const DosDirectory*>(cached.table.get());
}
