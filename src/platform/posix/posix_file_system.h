// The host file system itself, through the POSIX calls.
#pragma once

#include "platform/posix/host_file_system.h"

class PosixFileSystem final : public HostFileSystem {
public:
    HostResult<int> Open(const HostPlace& path, HostOpenMode mode) override;
    HostResult<int> OpenWithStat(const HostPlace& path, HostOpenMode mode,
                                 HostResult<HostStat>& opened) override;
    HostResult<int> OpenUnnamed(const HostPlace& directory) override;
    int LinkUnnamed(int fd, const HostPlace& path) override;
    HostResult<int> OpenAnonymous(const std::string& label) override;
    HostResult<int> OpenDirectory(const std::string& path) override;
    HostResult<int> HoldDirectory(const std::string& path) override;
    int LockExclusive(int fd) override;
    HostResult<std::size_t> Read(int fd, std::span<std::uint8_t> buffer) override;
    HostResult<std::size_t> ReadAt(int fd, std::uint64_t offset,
                                   std::span<std::uint8_t> buffer) override;
    HostResult<std::size_t> Write(int fd, std::span<const std::uint8_t> bytes) override;
    int Rewind(int fd) override;
    HostResult<HostStat> Fstat(int fd) override;
    int SetPermissions(int fd, std::uint32_t permissions) override;
    int SetTimes(int fd, const HostStat& times) override;
    int Sync(int fd) override;
    int Close(int fd) override;
    HostResult<HostStat> Stat(const HostPlace& path) override;
    HostResult<HostStat> Lstat(const HostPlace& path) override;
    HostResult<std::vector<HostDirectoryEntry>> ReadDirectory(const HostPlace& path) override;
    int Rename(const HostPlace& from, const HostPlace& to) override;
    int RenameInto(const HostPlace& from, int directoryFd, const std::string& name) override;
    int Unlink(const HostPlace& path) override;
    int MakeDirectory(const HostPlace& path) override;
    int ChangeDirectory(const std::string& path) override;
    HostResult<std::string> RealPath(const std::string& path) override;
    HostResult<std::string> WorkingDirectory() override;
    HostResult<std::uint64_t> FreeBytes(const std::string& path) override;
    std::int64_t Now() override;
};

// One real file system for the whole process, for the writes that go to the terminal or to a
// pipe rather than to the disk, where no test puts a fault.
HostFileSystem& ProcessFileSystem();
