// Every call the DOS services make to the host goes through this narrow interface, so that a
// test can put in a file system that fails a chosen call and check that the failure comes back
// as the right error with nothing left half-done.
#pragma once

#include <cstdint>
#include <span>
#include <string>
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
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;  // seconds since the epoch
    std::int64_t modifiedNanoseconds = 0;  // within that second
    std::int64_t changedSeconds = 0;  // the inode's change time, which no one can set back
    std::int64_t changedNanoseconds = 0;
    std::uint64_t inode = 0;
};

struct HostDirectoryEntry {
    std::string name;
    bool isSymlink = false;
};

enum class HostOpenMode {
    Read,            // an existing file, read only
    WriteTruncate,   // an existing file, emptied
    CreateExclusive  // a new file; fails when the name exists, a symlink included
};

class HostFileSystem {
public:
    virtual ~HostFileSystem() = default;

    virtual HostResult<int> Open(const std::string& path, HostOpenMode mode) = 0;
    // A short count is not an error; 0 from Read means the end of the data.
    virtual HostResult<std::size_t> Read(int fd, std::span<std::uint8_t> buffer) = 0;
    virtual HostResult<std::size_t> Write(int fd, std::span<const std::uint8_t> bytes) = 0;
    virtual int Close(int fd) = 0;

    // Follows symlinks.
    virtual HostResult<HostStat> Stat(const std::string& path) = 0;
    // Every entry but "." and "..", in no particular order.
    virtual HostResult<std::vector<HostDirectoryEntry>> ReadDirectory(const std::string& path) = 0;
    virtual int Unlink(const std::string& path) = 0;
    virtual int ChangeDirectory(const std::string& path) = 0;
    virtual HostResult<std::string> RealPath(const std::string& path) = 0;
    virtual HostResult<std::string> WorkingDirectory() = 0;
    virtual HostResult<std::uint64_t> FreeBytes(const std::string& path) = 0;

    // Seconds since the epoch.
    virtual std::int64_t Now() = 0;
};
