// Random access to an archive's bytes, so that the header walk reads only headers and the one
// member it gives out: a span in memory (tests, fuzzing) or a file read with pread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace arj {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The size the archive had when it was opened.
    virtual std::uint64_t Size() const = 0;

    // Copies the bytes from offset into out; returns how many. Fewer than out.size() means the
    // data ends there (a read error ends it too), so a file that shrank reads as truncated.
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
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

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int Get() const { return fd_; }

private:
    int fd_;
};

class FileSource final : public ByteSource {
public:
    // Nothing when the path cannot be opened for reading or is not a regular file.
    static std::optional<FileSource> Open(const std::filesystem::path& path);

    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

private:
    FileSource(FileDescriptor fd, std::uint64_t size) : fd_(std::move(fd)), size_(size) {}

    FileDescriptor fd_;
    std::uint64_t size_;
};

}  // namespace arj
