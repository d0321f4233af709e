// The host file system itself, through the POSIX calls.
#pragma once

#include "platform/dos/host_file_system.h"

class PosixFileSystem final : public HostFileSystem {
public:
    HostResult<int> Open(const std::string& path, HostOpenMode mode) override;
    HostResult<std::size_t> Read(int fd, std::span<std::uint8_t> buffer) override;
    HostResult<std::size_t> Write(int fd, std::span<const std::uint8_t> bytes) override;
    int Close(int fd) override;
    HostResult<HostStat> Stat(const std::string& path) override;
    HostResult<std::vector<HostDirectoryEntry>> ReadDirectory(const std::string& path) override;
    int Unlink(const std::string& path) override;
    int ChangeDirectory(const std::string& path) override;
    HostResult<std::string> RealPath(const std::string& path) override;
    HostResult<std::string> WorkingDirectory() override;
    HostResult<std::uint64_t> FreeBytes(const std::string& path) override;
    std::int64_t Now() override;
};
