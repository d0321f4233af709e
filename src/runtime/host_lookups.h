// What the DOS services know of the host behind DOS names, for the listing. A lookup that fails
// is an answer, not an error of the run: nothing is raised, and the caller goes on with what the
// DOS names give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The host name (the last name of the host path) of an existing file or directory; nothing for
// a device or a name that does not resolve.
std::optional<std::string> HostNameOf(std::string_view dosPath);

// The host path of an existing file or directory; nothing for a device or a name that does not
// resolve.
std::optional<std::string> HostPathOf(std::string_view dosPath);

// What the host holds for an existing file: its path, size and time of last change.
struct HostFileFacts {
    std::string hostPath;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // seconds since the epoch
};
// Nothing for a device, a name that does not resolve, or a file the host cannot stat.
std::optional<HostFileFacts> HostFactsOf(std::string_view dosPath);

// The host path a file created under the name gets (an existing entry of that name in any letter
// case, or the name as given), when nothing but a regular file has that name; nothing otherwise
// (a symlink, a directory, a device, a path that does not resolve).
std::optional<std::string> HostPathForNewFile(std::string_view dosPath);

// The name is held by something other than a regular file: a directory, a symlink (to
// anything), a FIFO, a socket or a device. False when the name is free or a regular file's, and
// when the lookup fails.
bool HeldByOtherThanFile(std::string_view dosPath);

// The name leads to a directory; nothing when the lookup fails.
bool IsDirectory(std::string_view dosPath);

// Both paths lead to directories, and to the same host directory, however it is reached (two
// drives on one folder, a symlink).
bool SameHostDirectory(std::string_view firstDosPath, std::string_view secondDosPath);
