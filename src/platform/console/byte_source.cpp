#include "platform/console/byte_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

std::optional<std::uint8_t> StringByteSource::Peek(bool) {
    if (next_ == bytes_.size()) return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[next_]);
}

std::optional<std::uint8_t> DescriptorByteSource::Peek(bool wait) {
    if (next_ == buffer_.size() && !Fill(wait)) return std::nullopt;
    return static_cast<std::uint8_t>(buffer_[next_]);
}

bool DescriptorByteSource::Fill(bool wait) {
    buffer_.clear();
    next_ = 0;
    while (!ended_) {
        pollfd request{fd_, POLLIN, 0};
        int ready = ::poll(&request, 1, wait ? -1 : 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return false;
        char block[4096];
        ssize_t count = ready < 0 ? -1 : ::read(fd_, block, sizeof block);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {  // end of input; a read error ends it as well
            ended_ = true;
            return false;
        }
        buffer_.assign(block, static_cast<std::size_t>(count));
        return true;
    }
    return false;
}
