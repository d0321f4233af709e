// The host's own file system, for tests that read and write real files through the seam.
#pragma once

#include "platform/posix/posix_file_system.h"

inline HostFileSystem& RealFiles() {
    static PosixFileSystem files;
    return files;
}
