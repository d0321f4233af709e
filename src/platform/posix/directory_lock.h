// An exclusive advisory lock on a directory, held for as long as the object lives, so that two
// runs writing their files into one directory do not take each other's for their own. The
// descriptor it is held by is close-on-exec: no child holds it, and none waits for it.
#pragma once

#include <string>

#include "platform/posix/host_fd.h"
#include "platform/posix/host_file_system.h"

class DirectoryLock {
public:
    // Holds nothing.
    DirectoryLock() = default;
    // Locks the directory the path leads to, the symlinks on the way followed.
    DirectoryLock(HostFileSystem& fs, const std::string& directory);

    // 0 while the lock is held; EWOULDBLOCK when another holds it; else why no lock could be
    // taken (the directory cannot be opened for reading, the file system has no locks).
    int Error() const { return error_; }

private:
    HostFd fd_;
    int error_ = 0;
};
