// The end of a ZIP archive too large to be read whole (SmallFileBytes): libzip looks for the end
// record in one read of the archive's last 64 KiB, but the record and the central directory before
// it most often sit in its last few hundred bytes. A small first read finds the record there; that
// read of libzip's is then given the central directory and the end as the archive has them, and
// zero bytes before them, where its search finds no record, so that little more than the central
// directory is read from the disk. When the small read finds no record that ends the archive
// exactly (a long comment, data after the archive), more than one, or a ZIP64 one, libzip's read
// goes to the host whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/posix/host_file_system.h"

namespace zipfmt {

class ZipTail {
public:
    static constexpr std::size_t FirstRead = 1024;
    // What libzip's search reads at the end: the end record, the longest comment, and the
    // ZIP64 locator before the record.
    static constexpr std::uint64_t SearchSize = 22 + 65535 + 20;

    // The archive starts at base in its file and is size bytes long when it was opened.
    ZipTail(std::uint64_t base, std::uint64_t size) : base_(base), size_(size) {}

    // For the read of out.size() bytes at offset (in the archive, from base): when it is libzip's search, the archive's first
    // read of its end, and the small read found the record, the count given (all of out), or the
    // errno of a host read that failed; otherwise nothing, and the caller reads from the host.
    std::optional<HostResult<std::size_t>> Read(HostFileSystem& fs, int fd, std::uint64_t offset,
                                                std::span<std::uint8_t> out);

private:
    std::uint64_t base_;
    std::uint64_t size_;
    bool tried_ = false;
};

}  // namespace zipfmt
