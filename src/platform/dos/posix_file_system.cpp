#include "platform/dos/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

int OpenFlags(HostOpenMode mode) {
    switch (mode) {
        case HostOpenMode::Read: return O_RDONLY;
        case HostOpenMode::WriteTruncate: return O_WRONLY | O_TRUNC;
        case HostOpenMode::CreateExclusive: return O_WRONLY | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

HostResult<int> PosixFileSystem::Open(const std::string& path, HostOpenMode mode) {
    // Close-on-exec: a child command must not inherit the program's files.
    int fd;
    do {
        fd = open(path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return {-1, errno};
    return {fd, 0};
}

HostResult<std::size_t> PosixFileSystem::Read(int fd, std::span<std::uint8_t> buffer) {
    ssize_t count;
    do {
        count = read(fd, buffer.data(), buffer.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) return {0, errno};
    return {static_cast<std::size_t>(count), 0};
}

HostResult<std::size_t> PosixFileSystem::Write(int fd, std::span<const std::uint8_t> bytes) {
    ssize_t count;
    do {
        count = write(fd, bytes.data(), bytes.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) return {0, errno};
    return {static_cast<std::size_t>(count), 0};
}

int PosixFileSystem::Close(int fd) {
    // Linux releases the descriptor even when close reports an error: never retry.
    return close(fd) == 0 ? 0 : errno;
}

HostResult<HostStat> PosixFileSystem::Stat(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return {{}, errno};
    HostStat result;
    result.isDirectory = S_ISDIR(info.st_mode);
    result.size = static_cast<std::uint64_t>(info.st_size);
    result.modifiedSeconds = info.st_mtim.tv_sec;
    result.modifiedNanoseconds = info.st_mtim.tv_nsec;
    result.changedSeconds = info.st_ctim.tv_sec;
    result.changedNanoseconds = info.st_ctim.tv_nsec;
    result.inode = info.st_ino;
    return {result, 0};
}

HostResult<std::vector<HostDirectoryEntry>> PosixFileSystem::ReadDirectory(
    const std::string& path) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
    if (!dir) return {{}, errno};
    std::vector<HostDirectoryEntry> entries;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (!entry) break;
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool isSymlink = entry->d_type == DT_LNK;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            isSymlink = lstat((path + "/" + name).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        }
        entries.push_back({name, isSymlink});
    }
    if (errno != 0) return {{}, errno};
    return {std::move(entries), 0};
}

int PosixFileSystem::Unlink(const std::string& path) {
    return unlink(path.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::ChangeDirectory(const std::string& path) {
    return chdir(path.c_str()) == 0 ? 0 : errno;
}

HostResult<std::string> PosixFileSystem::RealPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) return {{}, errno};
    return {std::string(resolved.get()), 0};
}

HostResult<std::string> PosixFileSystem::WorkingDirectory() {
    std::unique_ptr<char, decltype(&std::free)> path(getcwd(nullptr, 0), &std::free);
    if (!path) return {{}, errno};
    return {std::string(path.get()), 0};
}

HostResult<std::uint64_t> PosixFileSystem::FreeBytes(const std::string& path) {
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) return {0, errno};
    return {static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize, 0};
}

std::int64_t PosixFileSystem::Now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}
