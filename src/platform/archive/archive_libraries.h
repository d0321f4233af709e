// libzip, liblzma and libarchive, each opened on the first call of one of its functions
// (zip/libzip_calls.cpp, zip/liblzma_calls.cpp, libarchive/library_calls.cpp) rather than
// linked, so that the commands that read no archive start without loading them and the many
// libraries they bring along. The commands that do read archives open them before any work
// (OpenArchiveLibraries), so that a missing one is told at once rather than half-way through a
// run.
#pragma once

#include <string>
#include <vector>

#include "platform/posix/shared_library.h"

SharedLibrary& ZipLibrary();
SharedLibrary& LzmaLibrary();
SharedLibrary& ArchiveLibrary();

// Opens all three, liblzma first (the other two need it). Nothing when all are open; else a
// line for each that is missing, naming its package.
std::vector<std::string> OpenArchiveLibraries();
