// Owns one host descriptor and closes it through the file system that opened it, so that a test's
// file system sees every close as well as every open.
#pragma once

#include <utility>

#include "platform/posix/host_file_system.h"

class HostFd {
public:
    HostFd() = default;
    // fd may be -1: nothing is open.
    HostFd(HostFileSystem& fs, int fd) : fs_(&fs), fd_(fd) {}
    HostFd(HostFd&& other) noexcept : fs_(other.fs_), fd_(std::exchange(other.fd_, -1)) {}
    HostFd& operator=(HostFd&& other) noexcept {
        if (this != &other) {
            Close();
            fs_ = other.fs_;
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    HostFd(const HostFd&) = delete;
    HostFd& operator=(const HostFd&) = delete;
    ~HostFd() { Close(); }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // The errno of the close, 0 when it succeeded or nothing was open. Nothing is open after.
    int Close() {
        if (fd_ < 0) return 0;
        return fs_->Close(std::exchange(fd_, -1));
    }

private:
    HostFileSystem* fs_ = nullptr;
    int fd_ = -1;
};
