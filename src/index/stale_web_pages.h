// The pages the web index wrote for folders it no longer shows (their entries all gone): removed
// on a later run. A page is known as the web index's own by its name (folder-N.html) and by the
// mark every page it writes begins with; anything else in the directory is the user's and stays:
// a file without the mark, a symbolic link (whatever it points to), a directory.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/posix/host_file_system.h"

// The first bytes of every page the web index writes.
inline constexpr std::string_view WebPageMark =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"generator\" content=\"tavorin web index\">\n";

// Pre: directory is canonical. Removes every folder page of the web index's own in it that is
// not among `current` (the names of the pages this run wrote). Throws IndexError when one cannot
// be removed, naming it.
void RemoveStaleFolderPages(HostFileSystem& fs, const std::string& directory,
                            const std::unordered_set<std::string>& current);
