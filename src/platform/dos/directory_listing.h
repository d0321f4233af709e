// The entries of one host directory as the DIR command shows them: under their DOS names, with
// size and local modification time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_result.h"
#include "platform/posix/host_file_system.h"
#include "platform/dos/local_time.h"

struct DirectoryEntry {
    std::string dosBase;       // up to 8 characters
    std::string dosExtension;  // up to 3 characters, empty when there is none
    std::string hostName;
    std::uint64_t size = 0;
    LocalDateTime modified;
    bool isDirectory = false;
    bool isHidden = false;  // the host name starts with "."
};

// The entries of the directory's table, in the byte order of the host names. Entries that cannot
// be followed (dangling symlinks, ones that vanished while listing, symlinks leading outside
// driveRoot) are left out.
DosResult<std::vector<DirectoryEntry>> ListHostDirectory(HostFileSystem& fs,
                                                         const std::string& driveRoot,
                                                         const std::string& directory,
                                                         const DosDirectory& table);
