// Resolution of a parsed DOS path to a host path, name by name through the DOS names of each host
// directory. Nothing resolves outside the host directory of its drive: ".." stops at the root,
// and a symlink that leads out is refused. The drive's host directory is canonical, so only the
// symlinks met on the way need following. A directory held for a run (Hold) is reached by its
// canonical DOS names without a walk, and the names in it through its handle (HostPlace).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/directory_table_cache.h"
#include "platform/dos/dos_device.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_result.h"
#include "platform/dos/drive_map.h"
#include "platform/posix/host_file_system.h"

// Where a DOS path leads on the host.
struct HostLocation {
    char drive = 0;
    std::vector<std::string> components;  // host names below the drive's host directory
    std::string hostPath;  // the entry itself, a symlink not followed; empty for a device
    // Where the host calls find it: a name in a held directory (or that directory itself) is
    // reached through the directory's handle, anything else by hostPath.
    HostPlace place;
    bool exists = false;   // false only for a name not yet there, from ResolveTarget::Entry
    bool isDirectory = false;
    DosDevice device = DosDevice::None;
};

enum class ResolveTarget {
    Directory,  // every name is a directory
    Entry       // the last name is a file, a directory, a device or a name to be created
};

class PathResolver {
public:
    PathResolver(HostFileSystem& fs, const DriveMap& drives,
                 StampClocks clocks = SystemStampClocks())
        : fs_(fs), drives_(drives), tables_(fs, std::move(clocks)) {}

    // currentDirectory: the host names of the drive's current directory, for a relative path.
    DosResult<HostLocation> Resolve(const DosPath& path, char drive,
                                    const std::vector<std::string>& currentDirectory,
                                    ResolveTarget target);

    // The current-directory form of a directory: its DOS names joined by "\", empty at the root.
    DosResult<std::string> DosDirectoryText(char drive, const std::vector<std::string>& components);

    // The table of a host directory as it is now, for listing it whole; it stays as it is for
    // as long as it is held.
    DosResult<std::shared_ptr<const DosDirectory>> CurrentTable(const std::string& directory);

    // The tables the resolution keeps, for the program's own changes to be noted in.
    DirectoryTableCache& Tables() { return tables_; }

    // Pre: the directory was resolved to `location` and fd is a handle on it (HoldDirectory),
    // open until Release; dosNames are its canonical DOS names below the drive's root. From now
    // on a path that names it by those names leads to the handle without a walk, and the entries
    // found in it are reached through the handle.
    // byHandle: see DirectoryTableCache::Hold.
    void Hold(const HostLocation& location, std::vector<std::string> dosNames, int fd,
              const HostStat& info, bool byHandle);
    void ReleaseAll();

private:
    struct FoundEntry {
        std::string hostName;
        HostStat info;
        bool isSymlink = false;  // or not known to be none
    };

    // Whether a name walked is a symlink (or not known not to be one), which only those need
    // following; a name of the current directory is looked up only when it matters.
    enum class Mark : std::uint8_t { Plain, Symlink, NotLookedUp };

    // A path being walked: the host names below the drive's host directory, each with its mark.
    struct Walk {
        std::vector<std::string> components;
        std::vector<Mark> marks;
    };

    struct HeldDirectory {
        char drive = 0;
        std::vector<std::string> dosNames;
        std::vector<std::string> components;
        std::string hostPath;
    };

    static Walk WalkOf(const std::vector<std::string>& components);
    // How many of the path's first names are walked already: those of a held directory, which
    // reached names.
    std::size_t WalkHeld(const DosPath& path, char drive, std::size_t directoryNames, Walk& walk,
                         const HeldDirectory*& reached);
    HostPlace PlaceOf(const std::string& directory, std::string_view name);
    DosStatus LookUpMarks(const std::string& root, Walk& walk);
    DosStatus StepInto(const std::string& root, Walk& walk, const std::string& name);
    DosResult<std::optional<FoundEntry>> FindEntry(const std::string& directory,
                                                   const std::string& name, bool isLast);
    DosResult<std::optional<FoundEntry>> ProbeUnreadable(const std::string& directory,
                                                         const std::string& name,
                                                         ErrorCode unreadable, bool isLast);
    DosStatus CheckInside(const std::string& root, Walk& walk, ErrorCode outside);
    DosResult<std::string> DosNameOf(const std::string& directory, const std::string& hostName);

    HostFileSystem& fs_;
    const DriveMap& drives_;
    DirectoryTableCache tables_;
    std::vector<HeldDirectory> held_;
};

std::string JoinHostPath(const std::string& root, const std::vector<std::string>& components);
// One name below a directory.
std::string JoinHostPath(const std::string& directory, std::string_view name);
