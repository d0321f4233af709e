// The DOS names of the host directories a run looks into, each kept while its directory looks
// unchanged (same inode and modification time), so that finding one name in a directory of
// thousands does not number all their aliases again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_result.h"
#include "platform/posix/host_file_system.h"

class DirectoryTableCache {
public:
    explicit DirectoryTableCache(HostFileSystem& fs) : fs_(fs) {}

    // The table of a directory. fresh: read the directory again even when it looks unchanged
    // (a name not found, or found but gone, may be newer than the modification time shows).
    // The table stays valid until the next call.
    DosResult<const DosDirectory*> TableFor(const std::string& directory, bool fresh = false);

private:
    struct Cached {
        std::uint64_t inode = 0;
        std::int64_t seconds = 0;
        std::int64_t nanoseconds = 0;
        std::unique_ptr<DosDirectory> table;
    };

    HostFileSystem& fs_;
    std::unordered_map<std::string, Cached> tables_;
};
