#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>

namespace {

// The file is opened without blocking, whatever it turns out to be; only a regular file is kept.
// A file the open itself makes is a new regular file, which never blocks an open.
int OpenFlags(HostOpenMode mode) {
    constexpr int Always = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    switch (mode) {
        case HostOpenMode::Read: return O_RDONLY | Always;
        case HostOpenMode::ReadOwn: return O_RDONLY | O_NOFOLLOW | Always;
        // Emptied only once it is known to be a regular file: see Open.
        case HostOpenMode::WriteTruncate: return O_WRONLY | O_NOFOLLOW | Always;
        case HostOpenMode::CreateExclusive:
        case HostOpenMode::CreateExclusiveSticky:
            return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | (Always & ~O_NONBLOCK);
        case HostOpenMode::Append: return O_WRONLY | O_APPEND | O_NOFOLLOW | Always;
    }
    return O_RDONLY | Always;
}

// New files get the usual permissions, narrowed by the umask.
constexpr mode_t NewFileMode = 0666;

HostStat ToHostStat(const struct stat& info) {
    HostStat result;
    result.isDirectory = S_ISDIR(info.st_mode);
    result.isRegular = S_ISREG(info.st_mode);
    result.isSymlink = S_ISLNK(info.st_mode);
    result.permissions = static_cast<std::uint32_t>(info.st_mode & 07777);
    result.size = static_cast<std::uint64_t>(info.st_size);
    result.modifiedSeconds = info.st_mtim.tv_sec;
    result.modifiedNanoseconds = info.st_mtim.tv_nsec;
    result.accessedSeconds = info.st_atim.tv_sec;
    result.accessedNanoseconds = info.st_atim.tv_nsec;
    result.changedSeconds = info.st_ctim.tv_sec;
    result.changedNanoseconds = info.st_ctim.tv_nsec;
    result.inode = info.st_ino;
    result.owner = info.st_uid;
    result.device = info.st_dev;
    return result;
}

// The errno of a call that returns -1 on failure, retried after interruptions; 0 on success.
template <typename Call>
int Retried(Call call) {
    for (;;) {
        if (call() == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

// Why a descriptor that was opened is not kept, or 0 when it is a regular file. Then it may
// block again like any file, and one opened to be emptied is emptied. A regular file read
// ignores O_NONBLOCK on Linux, so one opened for reading keeps it (a call fewer per file);
// should a file system honour it, a read that would block clears it (Blocking) and waits.
int KeepOnlyRegular(int fd, HostOpenMode mode, struct stat& info) {
    if (::fstat(fd, &info) != 0) return errno;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode)) return ENXIO;  // as the kernel itself says of sockets
    if (mode == HostOpenMode::WriteTruncate) {
        if (const int error = Retried([&] { return ::ftruncate(fd, 0); })) return error;
    }
    if (mode == HostOpenMode::Read || mode == HostOpenMode::ReadOwn) return 0;
    // The status flags are those it was opened with, so they need no asking: F_SETFL keeps only
    // O_APPEND of them, and drops O_NONBLOCK.
    if ((OpenFlags(mode) & O_NONBLOCK) != 0 &&
        ::fcntl(fd, F_SETFL, OpenFlags(mode) & ~O_NONBLOCK) != 0)
        return errno;
    return 0;
}

// After a read that would have blocked: true when the descriptor was opened without blocking and
// blocks from now on, for the read to be made again.
bool Blocking(int fd) {
    const int error = errno;
    const int flags = ::fcntl(fd, F_GETFL);
    const bool changed =
        flags >= 0 && (flags & O_NONBLOCK) != 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    errno = error;
    return changed;
}

// The descriptor and name a *at call takes for a place.
int DirectoryOf(const HostPlace& place) { return place.Held() ? place.directory : AT_FDCWD; }
const char* NameOf(const HostPlace& place) {
    return place.Held() ? place.name.c_str() : place.path.c_str();
}

// Whether the kernel has openat2; cleared for good by the first ENOSYS.
std::atomic<bool> kernelHasOpenat2{true};

// One name in the directory: not empty, no '/', neither "." nor "..".
bool SingleName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// A name in a held directory, opened to be written or as the program's own: nothing outside the
// directory is reached and no symlink is followed. For a single name, which is what a catalogue
// opens, openat does that already: such a name cannot leave the directory, and O_NOFOLLOW, which
// every such mode carries, refuses a symlink in its place with ELOOP; openat2 costs more per call
// and adds nothing. A name of more than one component goes through openat2, which refuses a
// symlink anywhere in it and anything that would leave the directory; without openat2 it is
// refused outright.
int OpenBeneath(int directory, const char* name, int flags, mode_t mode) {
    if (SingleName(name)) return ::openat(directory, name, flags | O_NOFOLLOW, mode);
    if (kernelHasOpenat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = static_cast<std::uint64_t>(flags);
        how.mode = (flags & O_CREAT) != 0 ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
        const long fd = ::syscall(SYS_openat2, directory, name, &how, sizeof how);
        if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
        kernelHasOpenat2.store(false, std::memory_order_relaxed);
    }
    errno = EXDEV;  // as openat2 says of a name that could leave the directory
    return -1;
}

int OpenPlace(const HostPlace& place, HostOpenMode mode) {
    const int flags = OpenFlags(mode);
    const mode_t made = NewFileMode | (mode == HostOpenMode::CreateExclusiveSticky ? S_ISVTX : 0);
    int fd;
    do {
        fd = place.Held() && mode != HostOpenMode::Read
                 ? OpenBeneath(place.directory, place.name.c_str(), flags, made)
                 : ::openat(DirectoryOf(place), NameOf(place), flags, made);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

HostResult<int> PosixFileSystem::Open(const HostPlace& path, HostOpenMode mode) {
    HostResult<HostStat> ignored;
    return OpenWithStat(path, mode, ignored);
}

HostResult<int> PosixFileSystem::OpenWithStat(const HostPlace& path, HostOpenMode mode,
                                              HostResult<HostStat>& opened) {
    const int fd = OpenPlace(path, mode);
    if (fd < 0) return {-1, errno};
    struct stat info {};
    if (const int error = KeepOnlyRegular(fd, mode, info)) {
        ::close(fd);
        return {-1, error};
    }
    opened = {ToHostStat(info), 0};
    return {fd, 0};
}

HostResult<int> PosixFileSystem::OpenUnnamed(const HostPlace& directory) {
    int fd;
    do {
        fd = ::openat(DirectoryOf(directory), NameOf(directory), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                      NewFileMode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return {-1, errno};
    return {fd, 0};
}

int PosixFileSystem::LinkUnnamed(int fd, const HostPlace& path) {
    // The descriptor's own entry in /proc names the file for any process; AT_EMPTY_PATH needs a
    // privilege, so it is only the way where /proc is not mounted. A new name never follows a
    // symlink: one in its place is a name taken.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int directory = DirectoryOf(path);
    const char* name = NameOf(path);
    if (::linkat(AT_FDCWD, self.c_str(), directory, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    const int error = errno;
    if (error == ENOENT && ::linkat(fd, "", directory, name, AT_EMPTY_PATH) == 0) return 0;
    return error;
}

HostResult<int> PosixFileSystem::OpenAnonymous(const std::string& label) {
    const int fd = ::memfd_create(label.c_str(), MFD_CLOEXEC);
    if (fd < 0) return {-1, errno};
    return {fd, 0};
}

HostResult<int> PosixFileSystem::OpenDirectory(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return {-1, errno};
    return {fd, 0};
}

HostResult<int> PosixFileSystem::HoldDirectory(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return {-1, errno};
    return {fd, 0};
}

int PosixFileSystem::LockExclusive(int fd) {
    return Retried([&] { return ::flock(fd, LOCK_EX | LOCK_NB); });
}

HostResult<std::size_t> PosixFileSystem::Read(int fd, std::span<std::uint8_t> buffer) {
    ssize_t count;
    do {
        count = ::read(fd, buffer.data(), buffer.size());
    } while (count < 0 && (errno == EINTR || (errno == EAGAIN && Blocking(fd))));
    if (count < 0) return {0, errno};
    return {static_cast<std::size_t>(count), 0};
}

HostResult<std::size_t> PosixFileSystem::ReadAt(int fd, std::uint64_t offset,
                                                std::span<std::uint8_t> buffer) {
    // No file holds a byte beyond what off_t can count.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return {0, 0};
    ssize_t count;
    do {
        count = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
    } while (count < 0 && (errno == EINTR || (errno == EAGAIN && Blocking(fd))));
    if (count < 0) return {0, errno};
    return {static_cast<std::size_t>(count), 0};
}

HostResult<std::size_t> PosixFileSystem::Write(int fd, std::span<const std::uint8_t> bytes) {
    ssize_t count;
    do {
        count = ::write(fd, bytes.data(), bytes.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) return {0, errno};
    return {static_cast<std::size_t>(count), 0};
}

int PosixFileSystem::Rewind(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0 ? 0 : errno; }

HostResult<HostStat> PosixFileSystem::Fstat(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return {{}, errno};
    return {ToHostStat(info), 0};
}

int PosixFileSystem::SetPermissions(int fd, std::uint32_t permissions) {
    return Retried([&] { return ::fchmod(fd, static_cast<mode_t>(permissions & 07777)); });
}

int PosixFileSystem::SetTimes(int fd, const HostStat& times) {
    const timespec both[2] = {{times.accessedSeconds, times.accessedNanoseconds},
                              {times.modifiedSeconds, times.modifiedNanoseconds}};
    return ::futimens(fd, both) == 0 ? 0 : errno;
}

int PosixFileSystem::Sync(int fd) {
    return Retried([&] { return ::fsync(fd); });
}

int PosixFileSystem::Close(int fd) {
    // Linux releases the descriptor even when close reports an error: never retry.
    return ::close(fd) == 0 ? 0 : errno;
}

HostResult<HostStat> PosixFileSystem::Stat(const HostPlace& path) {
    struct stat info {};
    if (::fstatat(DirectoryOf(path), NameOf(path), &info, 0) != 0) return {{}, errno};
    return {ToHostStat(info), 0};
}

HostResult<HostStat> PosixFileSystem::Lstat(const HostPlace& path) {
    struct stat info {};
    if (::fstatat(DirectoryOf(path), NameOf(path), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return {{}, errno};
    return {ToHostStat(info), 0};
}

HostResult<std::vector<HostDirectoryEntry>> PosixFileSystem::ReadDirectory(const HostPlace& path) {
    int fd;
    do {
        fd = ::openat(DirectoryOf(path), NameOf(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return {{}, errno};
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd));
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return {{}, error};
    }
    std::vector<HostDirectoryEntry> entries;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (!entry) break;
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool isSymlink = entry->d_type == DT_LNK;
        bool typeKnown = entry->d_type != DT_UNKNOWN;
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            typeKnown =
                ::fstatat(::dirfd(dir.get()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
            isSymlink = typeKnown && S_ISLNK(info.st_mode);
            isDirectory = typeKnown && S_ISDIR(info.st_mode);
        }
        entries.push_back({name, isSymlink, typeKnown, isDirectory});
    }
    if (errno != 0) return {{}, errno};
    return {std::move(entries), 0};
}

int PosixFileSystem::Rename(const HostPlace& from, const HostPlace& to) {
    return ::renameat(DirectoryOf(from), NameOf(from), DirectoryOf(to), NameOf(to)) == 0 ? 0
                                                                                       : errno;
}

int PosixFileSystem::RenameInto(const HostPlace& from, int directoryFd, const std::string& name) {
    return ::renameat(DirectoryOf(from), NameOf(from), directoryFd, name.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::Unlink(const HostPlace& path) {
    return ::unlinkat(DirectoryOf(path), NameOf(path), 0) == 0 ? 0 : errno;
}

int PosixFileSystem::MakeDirectory(const HostPlace& path) {
    return ::mkdirat(DirectoryOf(path), NameOf(path), 0777) == 0 ? 0 : errno;
}

int PosixFileSystem::ChangeDirectory(const std::string& path) {
    return ::chdir(path.c_str()) == 0 ? 0 : errno;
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

std::int64_t PosixFileSystem::Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

HostFileSystem& ProcessFileSystem() {
    static PosixFileSystem real;
    return real;
}
