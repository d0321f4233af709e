/*
 * Loops over write() until the whole buffer is out or an error ends it.
 */
#include "platform/shell/unique_fd.h"

#include <cerrno>

int WriteAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write taking 3 of 10 bytes leaves 7 for the next pass.
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}
