// Random access to an archive's bytes, so that the header walk reads only headers and the one
// member it gives out: a span in memory (tests, fuzzing) or a file read at offsets through the
// host file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "platform/archive/small_file_bytes.h"
#include "platform/posix/host_fd.h"
#include "platform/posix/host_file_system.h"

namespace archive {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The size the archive had when it was opened.
    virtual std::uint64_t Size() const = 0;

    // Copies the bytes from offset into out; returns how many. Fewer than out.size() means the
    // data ends there (a read error ends it too), so a file that shrank reads as truncated.
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;

    // The reads from now on show the archive as it is then, not bytes kept from before: the
    // member's data is read as the file holds it after the walk.
    virtual void ReadAfresh() const {}
};

// Pre: the bytes outlive the source.
class SpanSource final : public ByteSource {
public:
    explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t Size() const override { return bytes_.size(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

private:
    std::span<const std::uint8_t> bytes_;
};

class FileSource final : public ByteSource {
public:
    // Nothing when the path cannot be opened for reading or is not a regular file; then error,
    // when given, says why (an errno, ENXIO for what is not a regular file).
    static std::optional<FileSource> Open(HostFileSystem& fs, const HostPlace& path,
                                          int* error = nullptr);

    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;
    void ReadAfresh() const override { small_.Forget(); }
    // The errno of the first read that failed, or 0: the data seemed to end there, but did not.
    int HostError() const { return hostError_; }

private:
    FileSource(HostFileSystem& fs, HostFd fd, std::uint64_t size)
        : fs_(&fs), fd_(std::move(fd)), size_(size), small_(size) {}

    HostFileSystem* fs_;
    HostFd fd_;
    std::uint64_t size_;
    mutable archive::SmallFileBytes small_;
    mutable int hostError_ = 0;
};

}  // namespace archive
