// The end of a ZIP archive, read first and alone: libzip looks for the end record in one read of
// the archive's last 64 KiB (of all of a smaller one), but the record and the central directory
// before it most often sit in its last few hundred bytes. A small first read, from the page
// boundary at or before the last KiB, finds the record there; that read of libzip's is then given
// the central directory and the end as the archive has them, and zero bytes before them, where
// its search finds no record, so that little more than the central directory is read from the
// disk. A file of up to 64 KiB is read whole in that first read instead. The bytes of the first
// read are kept, for the member headers and data that lie in them.
// When it finds no record that ends the archive exactly (a long comment, data after the
// archive), more than one, or a ZIP64 one, libzip's read goes to the host whole, unless the
// first read took the whole archive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/archive/small_file_bytes.h"
#include "platform/posix/host_file_system.h"

namespace zipfmt {

class ZipTail {
public:
    static constexpr std::uint64_t FirstRead = 1024;
    static constexpr std::uint64_t Page = 4096;
    // A small archive, as the other readers take it (small_file_bytes.h).
    static constexpr std::uint64_t WholeRead = archive::SmallFileBytes::Limit;
    // What libzip's search reads at the end: the end record, the longest comment, and the
    // ZIP64 locator before the record.
    static constexpr std::uint64_t SearchSize = 22 + 65535 + 20;

    // The archive starts at base in its file and is size bytes long when it was opened.
    ZipTail(std::uint64_t base, std::uint64_t size) : base_(base), size_(size) {}

    // For the read of out.size() bytes at offset (in the archive, from base): libzip's search,
    // when the first read found the record, or a read within the bytes kept from it: the count
    // given (all of out), or the errno of a host read that failed; otherwise nothing, and the
    // caller reads from the host.
    std::optional<HostResult<std::size_t>> Read(HostFileSystem& fs, int fd, std::uint64_t offset,
                                                std::span<std::uint8_t> out);

private:
    // The bytes from the first read, when they hold all of what is asked.
    std::optional<HostResult<std::size_t>> Kept(std::uint64_t offset,
                                                std::span<std::uint8_t> out) const;
    std::optional<HostResult<std::size_t>> Search(HostFileSystem& fs, int fd, std::uint64_t offset,
                                                  std::span<std::uint8_t> out);

    std::uint64_t base_;
    std::uint64_t size_;
    bool searched_ = false;
    std::uint64_t keptAt_ = 0;  // where the kept bytes start, in the archive
    std::unique_ptr<std::uint8_t[]> storage_;
    std::span<std::uint8_t> kept_;
};

}  // namespace zipfmt
