// libzip, liblzma and libarchive, each opened on the first call of one of its functions
// (zip/libzip_calls.cpp, zip/liblzma_calls.cpp, libarchive/library_calls.cpp) rather than
// linked, so that the commands that read no archive start without loading them and the many
// libraries they bring along. A catalogue opens those its settings can use before any work
// (OpenArchiveLibraries), so that a missing one is told at once rather than half-way through a
// run.
#pragma once

#include <string>
#include <vector>

#include "platform/posix/shared_library.h"

SharedLibrary& ZipLibrary();
SharedLibrary& LzmaLibrary();
SharedLibrary& ArchiveLibrary();

// Opens liblzma and libzip, which every ZIP needs, and libarchive as well when everyFormat (only
// the formats setting reads the archives it reads); liblzma first, since the others need it.
// Nothing when all are open; else a line for each that is missing, naming its package.
std::vector<std::string> OpenArchiveLibraries(bool everyFormat);
