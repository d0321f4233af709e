#include "platform/posix/directory_lock.h"

DirectoryLock::DirectoryLock(HostFileSystem& fs, const std::string& directory) {
    const HostResult<std::string> real = fs.RealPath(directory);
    if (!real.Ok()) {
        error_ = real.error;
        return;
    }
    const HostResult<int> opened = fs.OpenDirectory(real.value);
    if (!opened.Ok()) {
        error_ = opened.error;
        return;
    }
    fd_ = HostFd(fs, opened.value);
    error_ = fs.LockExclusive(fd_.Get());
    if (error_ != 0) fd_.Close();
}
