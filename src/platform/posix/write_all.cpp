/*
 * Shrinks a byte span with each write until none is left; the text overload hands its characters
 * to that loop.
 */
#include "platform/posix/write_all.h"

#include <cerrno>

int WriteAll(HostFileSystem& fs, int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const HostResult<std::size_t> written = fs.Write(fd, bytes);
        if (!written.Ok()) {
            if (written.error == EINTR) continue;
            return written.error;
        }
        // A write of nothing leaves the span as it was, so going on could loop forever.
        if (written.value == 0) return ENOSPC;
        // With 3 of 10 bytes taken, the next write starts at the fourth.
        bytes = bytes.subspan(written.value);
    }
    return 0;
}

int WriteAll(HostFileSystem& fs, int fd, std::string_view bytes) {
    return WriteAll(fs, fd,
                    std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}
