#include "support/fault_injecting_file_system.h"

#include <signal.h>
#include <sys/mman.h>

#include <iterator>
#include <new>
#include <utility>

std::string_view HostCallName(HostCall call) {
    static constexpr std::string_view names[] = {
        "Any",     "Open",     "OpenUnnamed",    "LinkUnnamed", "OpenAnonymous",  "OpenDirectory",
        "LockExclusive",       "Read",           "ReadAt",      "Write",          "Rewind",
        "Fstat",   "SetPermissions",             "SetTimes",    "Sync",           "Close",
        "Stat",    "Lstat",    "ReadDirectory",  "Rename",      "RenameInto",     "Unlink",
        "MakeDirectory",       "ChangeDirectory",     "RealPath",       "WorkingDirectory",              "FreeBytes",
        "HoldDirectory"};
    static_assert(std::size(names) == static_cast<std::size_t>(HostCall::HoldDirectory) + 1);
    return names[static_cast<std::size_t>(call)];
}

void FaultInjectingFileSystem::FailCall(int nth, int error, HostCall kind) {
    failAt_ = nth;
    error_ = error;
    signal_ = 0;
    action_ = nullptr;
    failOnward_ = false;
    kind_ = kind;
    tally_->calls = 0;
    tally_->injected = false;
    tally_->injectedCall = HostCall::Any;
}

FaultInjectingFileSystem::~FaultInjectingFileSystem() {
    if (sharedTally_ != nullptr) ::munmap(sharedTally_, sizeof(Tally));
}

void FaultInjectingFileSystem::CountAcrossProcesses() {
    if (sharedTally_ != nullptr) return;
    void* memory =
        ::mmap(nullptr, sizeof(Tally), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    static_assert(std::atomic<int>::is_always_lock_free);
    sharedTally_ = memory;
    tally_ = new (memory) Tally;
    tally_->calls = ownTally_.calls.load();
    tally_->injected = ownTally_.injected.load();
    tally_->injectedCall = ownTally_.injectedCall.load();
}

void FaultInjectingFileSystem::FailFromCall(int nth, int error, HostCall kind) {
    FailCall(nth, error, kind);
    failOnward_ = true;
}

void FaultInjectingFileSystem::RaiseAtCall(int nth, int signalNumber, HostCall kind) {
    FailCall(nth, EINTR, kind);
    signal_ = signalNumber;
}

void FaultInjectingFileSystem::ActAtCall(int nth, std::function<void()> action, HostCall kind) {
    FailCall(nth, 0, kind);
    action_ = std::move(action);
}

int FaultInjectingFileSystem::Fault(HostCall kind) {
    if (const auto lacking = lacking_.find(kind);
        lacking != lacking_.end() && lacking->second != 0) {
        return lacking->second;
    }
    if (kind_ != HostCall::Any && kind_ != kind) return 0;
    const int call = ++tally_->calls;
    if (failAt_ <= 0 || call < failAt_ || (call > failAt_ && !failOnward_)) return 0;
    if (call > failAt_) return error_;
    tally_->injected = true;
    tally_->injectedCall = kind;
    if (action_) std::exchange(action_, nullptr)();
    if (signal_ != 0) ::raise(signal_);
    return error_;
}

HostResult<int> FaultInjectingFileSystem::Open(const HostPlace& path, HostOpenMode mode) {
    if (const int error = Fault(HostCall::Open)) return {-1, error};
    return real_.Open(path, mode);
}

HostResult<int> FaultInjectingFileSystem::OpenUnnamed(const HostPlace& directory) {
    if (const int error = Fault(HostCall::OpenUnnamed)) return {-1, error};
    return real_.OpenUnnamed(directory);
}

int FaultInjectingFileSystem::LinkUnnamed(int fd, const HostPlace& path) {
    if (const int error = Fault(HostCall::LinkUnnamed)) return error;
    return real_.LinkUnnamed(fd, path);
}

HostResult<int> FaultInjectingFileSystem::OpenAnonymous(const std::string& label) {
    if (const int error = Fault(HostCall::OpenAnonymous)) return {-1, error};
    return real_.OpenAnonymous(label);
}

HostResult<int> FaultInjectingFileSystem::OpenDirectory(const std::string& path) {
    if (const int error = Fault(HostCall::OpenDirectory)) return {-1, error};
    return real_.OpenDirectory(path);
}

HostResult<int> FaultInjectingFileSystem::HoldDirectory(const std::string& path) {
    if (const int error = Fault(HostCall::HoldDirectory)) return {-1, error};
    return real_.HoldDirectory(path);
}

int FaultInjectingFileSystem::LockExclusive(int fd) {
    if (const int error = Fault(HostCall::LockExclusive)) return error;
    return real_.LockExclusive(fd);
}

HostResult<std::size_t> FaultInjectingFileSystem::Read(int fd, std::span<std::uint8_t> buffer) {
    if (const int error = Fault(HostCall::Read)) return {0, error};
    const HostResult<std::size_t> got = real_.Read(fd, buffer);
    if (got.Ok()) bytesRead_ += got.value;
    return got;
}

HostResult<std::size_t> FaultInjectingFileSystem::ReadAt(int fd, std::uint64_t offset,
                                                         std::span<std::uint8_t> buffer) {
    if (const int error = Fault(HostCall::ReadAt)) return {0, error};
    const HostResult<std::size_t> got = real_.ReadAt(fd, offset, buffer);
    if (got.Ok()) bytesRead_ += got.value;
    return got;
}

HostResult<std::size_t> FaultInjectingFileSystem::Write(int fd,
                                                        std::span<const std::uint8_t> bytes) {
    if (const int error = Fault(HostCall::Write)) return {0, error};
    return real_.Write(fd, bytes);
}

int FaultInjectingFileSystem::Rewind(int fd) {
    if (const int error = Fault(HostCall::Rewind)) return error;
    return real_.Rewind(fd);
}

HostResult<HostStat> FaultInjectingFileSystem::Fstat(int fd) {
    if (const int error = Fault(HostCall::Fstat)) return {{}, error};
    return real_.Fstat(fd);
}

int FaultInjectingFileSystem::SetPermissions(int fd, std::uint32_t permissions) {
    if (const int error = Fault(HostCall::SetPermissions)) return error;
    return real_.SetPermissions(fd, permissions);
}

int FaultInjectingFileSystem::SetTimes(int fd, const HostStat& times) {
    if (const int error = Fault(HostCall::SetTimes)) return error;
    return real_.SetTimes(fd, times);
}

int FaultInjectingFileSystem::Sync(int fd) {
    if (const int error = Fault(HostCall::Sync)) return error;
    return real_.Sync(fd);
}

int FaultInjectingFileSystem::Close(int fd) {
    const int error = Fault(HostCall::Close);
    const int realError = real_.Close(fd);
    return error ? error : realError;
}

HostResult<HostStat> FaultInjectingFileSystem::Stat(const HostPlace& path) {
    if (const int error = Fault(HostCall::Stat)) {
        injectedStatPath_ = path.path;
        return {{}, error};
    }
    return real_.Stat(path);
}

HostResult<HostStat> FaultInjectingFileSystem::Lstat(const HostPlace& path) {
    if (const int error = Fault(HostCall::Lstat)) return {{}, error};
    return real_.Lstat(path);
}

HostResult<std::vector<HostDirectoryEntry>> FaultInjectingFileSystem::ReadDirectory(
    const HostPlace& path) {
    if (const int error = Fault(HostCall::ReadDirectory)) return {{}, error};
    return real_.ReadDirectory(path);
}

int FaultInjectingFileSystem::Rename(const HostPlace& from, const HostPlace& to) {
    if (const int error = Fault(HostCall::Rename)) return error;
    return real_.Rename(from, to);
}

int FaultInjectingFileSystem::RenameInto(const HostPlace& from, int directoryFd,
                                         const std::string& name) {
    if (const int error = Fault(HostCall::RenameInto)) return error;
    return real_.RenameInto(from, directoryFd, name);
}

int FaultInjectingFileSystem::Unlink(const HostPlace& path) {
    if (const int error = Fault(HostCall::Unlink)) return error;
    return real_.Unlink(path);
}

int FaultInjectingFileSystem::MakeDirectory(const HostPlace& path) {
    if (const int error = Fault(HostCall::MakeDirectory)) return error;
    return real_.MakeDirectory(path);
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
