// The bytes of a small archive, read whole at its first read and given out from memory after:
// the walk through its headers reads the same few hundred bytes several times, one host call
// each. A larger archive, or one whose whole read fails, is read from the host as asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/posix/host_file_system.h"

namespace archive {

class SmallFileBytes {
public:
    static constexpr std::uint64_t Limit = std::uint64_t{64} * 1024;

    // size: the archive's size when it was opened; nothing past it is read.
    explicit SmallFileBytes(std::uint64_t size) : size_(size), wanted_(size <= Limit) {}

    // The bytes at offset copied into out (as many as there are), or the errno of the whole read
    // when it failed; nothing when the caller must read from the host itself: past what was
    // read, after a failed whole read, or once Forget was called.
    std::optional<HostResult<std::size_t>> Read(HostFileSystem& fs, int fd, std::uint64_t offset,
                                                std::span<std::uint8_t> out);

    // From now on every read goes to the host, to see the file as it is then.
    void Forget();

private:
    int Fill(HostFileSystem& fs, int fd);

    std::uint64_t size_;
    bool wanted_;
    bool filled_ = false;
    std::unique_ptr<std::uint8_t[]> storage_;
    std::span<const std::uint8_t> bytes_;  // what was read of it
};

}  // namespace archive
