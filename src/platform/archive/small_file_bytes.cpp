#include "platform/archive/small_file_bytes.h"

#include <algorithm>
#include <cstring>

namespace archive {

// A failed read keeps nothing: its errno is the answer to the read that asked, and the reads
// after it go to the host, as they did before.
int SmallFileBytes::Fill(HostFileSystem& fs, int fd) {
    filled_ = true;
    // Not zeroed first: only the bytes read are ever given out.
    storage_ = std::make_unique_for_overwrite<std::uint8_t[]>(size_);
    const std::span<std::uint8_t> whole(storage_.get(), static_cast<std::size_t>(size_));
    std::size_t done = 0;
    while (done < whole.size()) {
        const HostResult<std::size_t> got = fs.ReadAt(fd, done, whole.subspan(done));
        if (!got.Ok()) {
            Forget();
            return got.error;
        }
        if (got.value == 0) break;  // it shrank: what is past the end is asked of the host
        done += got.value;
    }
    bytes_ = whole.first(done);
    return 0;
}

std::optional<HostResult<std::size_t>> SmallFileBytes::Read(HostFileSystem& fs, int fd,
                                                            std::uint64_t offset,
                                                            std::span<std::uint8_t> out) {
    if (!wanted_) return std::nullopt;
    if (!filled_) {
        if (const int error = Fill(fs, fd)) return HostResult<std::size_t>{0, error};
    }
    if (offset >= bytes_.size()) return std::nullopt;
    const std::size_t count =
        std::min<std::size_t>(out.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(out.data(), bytes_.data() + offset, count);
    return HostResult<std::size_t>{count, 0};
}

void SmallFileBytes::Forget() {
    wanted_ = false;
    bytes_ = {};
    storage_.reset();
}

}  // namespace archive
