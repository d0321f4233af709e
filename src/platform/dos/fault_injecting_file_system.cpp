#include "platform/dos/fault_injecting_file_system.h"

void FaultInjectingFileSystem::FailCall(int nth, int error, HostCall kind) {
    failAt_ = nth;
    error_ = error;
    kind_ = kind;
    calls_ = 0;
    injected_ = false;
}

int FaultInjectingFileSystem::Fault(HostCall kind) {
    if (kind_ != HostCall::Any && kind_ != kind) return 0;
    if (++calls_ != failAt_) return 0;
    injected_ = true;
    return error_;
}

HostResult<int> FaultInjectingFileSystem::Open(const std::string& path, HostOpenMode mode) {
    if (const int error = Fault(HostCall::Open)) return {-1, error};
    return real_.Open(path, mode);
}

HostResult<std::size_t> FaultInjectingFileSystem::Read(int fd, std::span<std::uint8_t> buffer) {
    if (const int error = Fault(HostCall::Read)) return {0, error};
    return real_.Read(fd, buffer);
}

HostResult<std::size_t> FaultInjectingFileSystem::Write(int fd,
                                                        std::span<const std::uint8_t> bytes) {
    if (const int error = Fault(HostCall::Write)) return {0, error};
    return real_.Write(fd, bytes);
}

int FaultInjectingFileSystem::Close(int fd) {
    const int error = Fault(HostCall::Close);
    const int realError = real_.Close(fd);
    return error ? error : realError;
}

HostResult<HostStat> FaultInjectingFileSystem::Stat(const std::string& path) {
    if (const int error = Fault(HostCall::Stat)) return {{}, error};
    return real_.Stat(path);
}

HostResult<std::vector<HostDirectoryEntry>> FaultInjectingFileSystem::ReadDirectory(
    const std::string& path) {
    if (const int error = Fault(HostCall::ReadDirectory)) return {{}, error};
    return real_.ReadDirectory(path);
}

int FaultInjectingFileSystem::Unlink(const std::string& path) {
    if (const int error = Fault(HostCall::Unlink)) return error;
    return real_.Unlink(path);
}

int FaultInjectingFileSystem::ChangeDirectory(const std::string& path) {
    if (const int error = Fault(HostCall::ChangeDirectory)) return error;
    return real_.ChangeDirectory(path);
}

HostResult<std::string> FaultInjectingFileSystem::RealPath(const std::string& path) {
    if (const int error = Fault(HostCall::RealPath)) return {{}, error};
    return real_.RealPath(path);
}

HostResult<std::string> FaultInjectingFileSystem::WorkingDirectory() {
    if (const int error = Fault(HostCall::WorkingDirectory)) return {{}, error};
    return real_.WorkingDirectory();
}

HostResult<std::uint64_t> FaultInjectingFileSystem::FreeBytes(const std::string& path) {
    if (const int error = Fault(HostCall::FreeBytes)) return {0, error};
    return real_.FreeBytes(path);
}
