// The entries of one host directory as the DIR command shows them: under their DOS names, with
// size and local modification time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_result.h"
#include "platform/dos/local_time.h"
#include "platform/posix/host_file_system.h"

// The names are views into the directory's table (see DirectoryListing): a listing of 100,000
// files holds no copy of a name.
struct DirectoryEntry {
    std::string_view dosBase;       // up to 8 characters
    std::string_view dosExtension;  // up to 3 characters, empty when there is none
    std::string_view hostName;
    std::uint64_t size = 0;
    LocalDateTime modified;
    bool isDirectory = false;
    bool isHidden = false;  // the host name starts with "."
};

// The entries, and the table their names are in, held unchanged for as long as the listing is:
// the views of a listing stay valid while it lives, whatever is done to the directory meanwhile.
// Moving the entries out leaves the table with the listing, which must outlive them.
struct DirectoryListing : std::vector<DirectoryEntry> {
    std::shared_ptr<const DosDirectory> names;
};

// The entries of the directory's table, in the byte order of the host names. Entries that cannot
// be followed (dangling symlinks, ones that vanished while listing, symlinks leading outside
// driveRoot) are left out.
DosResult<std::vector<DirectoryEntry>> ListHostDirectory(HostFileSystem& fs,
                                                         const std::string& driveRoot,
                                                         const HostPlace& directory,
                                                         const DosDirectory& table);
