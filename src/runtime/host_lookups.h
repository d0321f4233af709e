// What the DOS services know of the host behind DOS names, for the listing. A lookup that fails
// is an answer, not an error of the run: nothing is raised, and the caller goes on with what the
// DOS names give.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The host name (the last name of the host path) of an existing file or directory; nothing for
// a device or a name that does not resolve.
std::optional<std::string> HostNameOf(std::string_view dosPath);

// The host path of an existing file or directory; nothing for a device or a name that does not
// resolve.
std::optional<std::string> HostPathOf(std::string_view dosPath);

// The name leads to a directory; nothing when the lookup fails.
bool IsDirectory(std::string_view dosPath);

// Both paths lead to directories, and to the same host directory, however it is reached (two
// drives on one folder, a symlink).
bool SameHostDirectory(std::string_view firstDosPath, std::string_view secondDosPath);
