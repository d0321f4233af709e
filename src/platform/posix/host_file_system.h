// Every call the adapters make to the host's files goes through this narrow interface, so that a
// test can put in a file system that fails a chosen call and check that the failure comes back
// as the right error with nothing left half-done.
//
// Linux is not DOS, and the rules for that live behind this interface, in the real file system:
// - A file opened to be written (created, emptied or appended to) is never reached through a
//   symlink: a symlink in its place fails with ELOOP, and a new name is created exclusively.
// - No open waits on a FIFO, a device or a socket in a file's place: each is opened without
//   blocking and refused with ENXIO (a directory with EISDIR); only regular files are opened.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A host call's value, or the errno it failed with (error is 0 on success).
template <typename T>
struct HostResult {
    T value{};
    int error = 0;

    bool Ok() const { return error == 0; }
};

struct HostStat {
    bool isDirectory = false;
    bool isRegular = false;
    bool isSymlink = false;         // only from Lstat
    std::uint32_t permissions = 0;  // the mode's lower twelve bits
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;      // seconds since the epoch
    std::int64_t modifiedNanoseconds = 0;  // within that second
    std::int64_t accessedSeconds = 0;
    std::int64_t accessedNanoseconds = 0;
    std::int64_t changedSeconds = 0;  // the inode's change time, which no one can set back
    std::int64_t changedNanoseconds = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;  // with the inode, names one file whatever path reaches it
    std::uint32_t owner = 0;   // the owning user's id
};

struct HostDirectoryEntry {
    std::string name;
    bool isSymlink = false;
    // What the listing says the entry is, when it says (typeKnown); a symlink's is its own.
    bool typeKnown = false;
    bool isDirectory = false;
};

// Where a call finds its entry: by its host path, or as a name in a directory held open
// (HoldDirectory), which reaches the directory the handle was taken on whatever has since been
// put at its path. The path is kept for messages either way.
struct HostPlace {
    HostPlace() = default;
    HostPlace(std::string hostPath) : path(std::move(hostPath)) {}  // NOLINT: a path is a place
    HostPlace(const char* hostPath) : path(hostPath) {}             // NOLINT
    HostPlace(const std::filesystem::path& hostPath) : path(hostPath.string()) {}  // NOLINT
    // A name in the directory held by heldDirectory, whose host path is directoryPath.
    // "." is the directory itself.
    HostPlace(int heldDirectory, const std::string& directoryPath, std::string entryName);

    bool Held() const { return directory >= 0; }
    // The held directory itself, not a name in it.
    bool IsHeldDirectory() const { return Held() && name == "."; }
    // The place of a name in this directory.
    HostPlace Inside(std::string_view entryName) const;
    // The directory this entry is in.
    HostPlace Parent() const;

    std::string path;    // the host path
    int directory = -1;  // the held directory, or -1: reached by the path
    std::string name;    // the name in the held directory (one component), when held
};

enum class HostOpenMode {
    Read,             // an existing file, read only
    ReadOwn,          // likewise, but never through a symlink (ELOOP): a file the program made
    WriteTruncate,    // an existing file, emptied
    CreateExclusive,  // a new file; fails with EEXIST when the name exists, a symlink included
    // Likewise, made with the sticky bit, which no regular file needs on Linux: the name never
    // holds the file without it (where the file system keeps the bit at all).
    CreateExclusiveSticky,
    Append  // an existing file, written at its end
};

class HostFileSystem {
public:
    virtual ~HostFileSystem() = default;

    // Pre for every call taking fd: fd came from this file system and is open.

    // A regular file only (see above). Close-on-exec: no child inherits it.
    virtual HostResult<int> Open(const HostPlace& path, HostOpenMode mode) = 0;
    // Open, and what Fstat gives of the file opened into `opened` (left alone when the open
    // fails): the open has looked already.
    virtual HostResult<int> OpenWithStat(const HostPlace& path, HostOpenMode mode,
                                         HostResult<HostStat>& opened) {
        const HostResult<int> fd = Open(path, mode);
        if (fd.Ok()) opened = Fstat(fd.value);
        return fd;
    }
    // A new file in the directory, for writing, that has no name until LinkUnnamed gives it one:
    // closed without a name, it is gone. EOPNOTSUPP, EISDIR or EINVAL where the file system
    // cannot make one.
    virtual HostResult<int> OpenUnnamed(const HostPlace& directory) = 0;
    // Pre: fd came from OpenUnnamed. Fails with EEXIST when the name is taken.
    virtual int LinkUnnamed(int fd, const HostPlace& path) = 0;
    // A file in memory, for reading and writing, that no directory holds.
    virtual HostResult<int> OpenAnonymous(const std::string& label) = 0;
    // A directory itself, read only, never a symlink in its place (ELOOP); anything else there
    // fails with ENOTDIR. Close-on-exec.
    virtual HostResult<int> OpenDirectory(const std::string& path) = 0;
    // A handle on a directory that names entries in it (HostPlace) but reads nothing, so that it
    // can be had on a directory that may be searched but not read; never a symlink in its place
    // (ELOOP), anything else there fails with ENOTDIR. Close-on-exec. A name in it that is opened
    // to be written, or opened ReadOwn, never passes through a symlink (ELOOP) and never leaves
    // the directory.
    virtual HostResult<int> HoldDirectory(const std::string& path) = 0;
    // An exclusive advisory lock on the open file, taken without waiting: EWOULDBLOCK while
    // another open of the file holds it. It goes with the last descriptor of that open.
    virtual int LockExclusive(int fd) = 0;

    // A short count is not an error; 0 from Read means the end of the data.
    virtual HostResult<std::size_t> Read(int fd, std::span<std::uint8_t> buffer) = 0;
    // At an offset, leaving the file position as it is.
    virtual HostResult<std::size_t> ReadAt(int fd, std::uint64_t offset,
                                           std::span<std::uint8_t> buffer) = 0;
    virtual HostResult<std::size_t> Write(int fd, std::span<const std::uint8_t> bytes) = 0;
    // Back to the first byte.
    virtual int Rewind(int fd) = 0;
    virtual HostResult<HostStat> Fstat(int fd) = 0;
    virtual int SetPermissions(int fd, std::uint32_t permissions) = 0;
    // The access and modification times of `times`.
    virtual int SetTimes(int fd, const HostStat& times) = 0;
    // The bytes written are on the disk.
    virtual int Sync(int fd) = 0;
    // The descriptor is released even when this reports an error.
    virtual int Close(int fd) = 0;

    // Follows symlinks.
    virtual HostResult<HostStat> Stat(const HostPlace& path) = 0;
    // The entry itself, a symlink not followed.
    virtual HostResult<HostStat> Lstat(const HostPlace& path) = 0;
    // Every entry but "." and "..", in no particular order.
    virtual HostResult<std::vector<HostDirectoryEntry>> ReadDirectory(const HostPlace& path) = 0;
    // Replaces what `to` names, a symlink itself and never what it points to.
    virtual int Rename(const HostPlace& from, const HostPlace& to) = 0;
    // Likewise, to the name in the directory open on directoryFd (from OpenDirectory), so that
    // no symlink put in the directory's place meanwhile is followed.
    virtual int RenameInto(const HostPlace& from, int directoryFd, const std::string& name) = 0;
    virtual int Unlink(const HostPlace& path) = 0;
    // A new directory of the name, with every permission the umask leaves; anything already
    // there, a symlink included, fails with EEXIST and is left as it is.
    virtual int MakeDirectory(const HostPlace& path) = 0;
    virtual int ChangeDirectory(const std::string& path) = 0;
    virtual HostResult<std::string> RealPath(const std::string& path) = 0;
    virtual HostResult<std::string> WorkingDirectory() = 0;
    virtual HostResult<std::uint64_t> FreeBytes(const std::string& path) = 0;

    // Seconds since the epoch.
    virtual std::int64_t Now() = 0;
};
