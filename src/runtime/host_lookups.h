// What the DOS services know of the host behind DOS names, for the listing. The resolver's verdict
// on a name (no entry bears it, it leads outside its drive, it is no DOS name) is an answer; a
// host call that fails on the way (a read error, a folder that refuses its search) raises its
// run-time error under the handler in force, as every failing operation of the file system does:
// what the look-up would have answered may be wrong either way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/host_file_system.h"

// The host name (the last name of the host path) of an existing file or directory; nothing for
// a device, a drive's root or a name the resolver refuses.
std::optional<std::string> HostNameOf(std::string_view dosPath);

// The host path of an existing file or directory; nothing for a device or a name the resolver
// refuses.
std::optional<std::string> HostPathOf(std::string_view dosPath);
// Where the host calls find it: a name in a held directory is reached through its handle.
std::optional<HostPlace> HostPlaceOf(std::string_view dosPath);

// What the host holds for an existing file: its path, size and time of last change.
struct HostFileFacts {
    std::string hostPath;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // seconds since the epoch
};
// Nothing for a device, a name the resolver refuses, or a file gone since it was resolved.
std::optional<HostFileFacts> HostFactsOf(std::string_view dosPath);

// The place a file created under the name gets (an existing entry of that name in any letter
// case, or the name as given), when nothing but a regular file has that name; nothing when
// something else has it (a symlink, a directory), it names a device or the resolver refuses it.
std::optional<HostPlace> HostPlaceForNewFile(std::string_view dosPath);

// The name is held by something other than a regular file: a directory, a symlink (to
// anything), a FIFO, a socket or a device, or the resolver refuses it as such (a symlink that
// leads out of the drive). False when the name is free or a regular file's.
bool HeldByOtherThanFile(std::string_view dosPath);

// The name leads to a directory; false when it leads to something else or the resolver refuses
// it.
bool IsDirectory(std::string_view dosPath);

// Both paths lead to directories, and to the same host directory, however it is reached (two
// drives on one folder, a symlink).
bool SameHostDirectory(std::string_view firstDosPath, std::string_view secondDosPath);
