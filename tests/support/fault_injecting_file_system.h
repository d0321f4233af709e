// A host file system for tests that fails chosen calls: the Nth call from now, of any kind or of
// one kind, fails with a given errno without being carried out, or raises a signal in its place,
// as if the program were ended at that point; or every call from the Nth on fails. A failed Close
// still releases the descriptor, as on Linux. Running a scenario with N = 1, 2, ... until no fault
// is injected reaches every failure path of it.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/posix/host_file_system.h"

enum class HostCall {
    Any,
    Open,
    OpenUnnamed,
    LinkUnnamed,
    OpenAnonymous,
    OpenDirectory,
    LockExclusive,
    Read,
    ReadAt,
    Write,
    Rewind,
    Fstat,
    SetPermissions,
    SetTimes,
    Sync,
    Close,
    Stat,
    Lstat,
    ReadDirectory,
    Rename,
    RenameInto,
    Unlink,
    MakeDirectory,
    ChangeDirectory,
    RealPath,
    WorkingDirectory,
    FreeBytes,
    HoldDirectory
};

// The kind's name, for a test's figures.
std::string_view HostCallName(HostCall call);

class FaultInjectingFileSystem final : public HostFileSystem {
public:
    explicit FaultInjectingFileSystem(HostFileSystem& real) : real_(real) {}
    ~FaultInjectingFileSystem() override;
    FaultInjectingFileSystem(const FaultInjectingFileSystem&) = delete;
    FaultInjectingFileSystem& operator=(const FaultInjectingFileSystem&) = delete;

    // Counts calls of the kind from now on; the nth (from 1) fails with error.
    void FailCall(int nth, int error, HostCall kind = HostCall::Any);
    // Likewise, and every call of the kind after it fails too, as on a disk that has gone bad.
    void FailFromCall(int nth, int error, HostCall kind = HostCall::Any);
    // Likewise, but the nth call raises the signal instead of being carried out.
    void RaiseAtCall(int nth, int signalNumber, HostCall kind = HostCall::Any);
    // Likewise, but the nth call runs the action first and is then carried out, as if another
    // process had acted just before it (a folder swapped for a symlink).
    void ActAtCall(int nth, std::function<void()> action, HostCall kind = HostCall::Any);
    // Every call of the kind fails with error from now on (0: no more), and none counts, as on
    // a host without that feature (OpenUnnamed with EOPNOTSUPP: no unnamed files).
    void Lacks(HostCall kind, int error) { lacking_[kind] = error; }
    // From now on the calls are counted in memory shared with the child processes forked after
    // this: the Nth call of this process and its children together is the one that fails, and
    // Injected() and CallCount() tell what the children did. For the rest of the object's life.
    void CountAcrossProcesses();
    // Whether the planned failure has happened, and at which kind of call.
    bool Injected() const { return tally_->injected; }
    HostCall InjectedCall() const { return tally_->injectedCall; }
    // The path a failed Stat was given.
    const std::string& InjectedStatPath() const { return injectedStatPath_; }
    // Calls made since the last FailCall (or since construction).
    int CallCount() const { return tally_->calls; }
    // The bytes Read and ReadAt have given in this process since construction.
    std::uint64_t BytesRead() const { return bytesRead_; }

    HostResult<int> Open(const HostPlace& path, HostOpenMode mode) override;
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
    std::int64_t Now() override { return real_.Now(); }

private:
    // The errno to fail this call with, or 0 to carry it out.
    int Fault(HostCall kind);

    HostFileSystem& real_;
    HostCall kind_ = HostCall::Any;
    int failAt_ = 0;
    bool failOnward_ = false;
    int error_ = 0;
    int signal_ = 0;
    std::function<void()> action_;
    // What the calls did, in this object or in shared memory.
    struct Tally {
        std::atomic<int> calls{0};
        std::atomic<bool> injected{false};
        std::atomic<HostCall> injectedCall{HostCall::Any};
    };
    Tally ownTally_;
    Tally* tally_ = &ownTally_;
    void* sharedTally_ = nullptr;
    std::string injectedStatPath_;
    std::map<HostCall, int> lacking_;
    std::uint64_t bytesRead_ = 0;
};
