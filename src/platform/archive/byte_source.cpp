/*
 * Reads archive bytes at offsets, from memory or from an open host file. A file's size is fixed
 * when it is opened, and reads stop there, at an early end or at an error. Callers see only a
 * short count, so the first error is kept aside to tell a failed read from the end of the data.
 */
#include "platform/archive/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace archive {

std::size_t SpanSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (offset >= bytes_.size() || out.empty()) return 0;  // an empty out may have no storage
    // Cannot wrap, since offset is below the size here: 4 bytes asked at offset 8 of 10 give 2.
    std::size_t count = std::min<std::uint64_t>(out.size(), bytes_.size() - offset);
    std::memcpy(out.data(), bytes_.data() + offset, count);
    return count;
}

std::optional<FileSource> FileSource::Open(HostFileSystem& fs, const HostPlace& path,
                                           int* error) {
    int ignored = 0;
    int& why = error != nullptr ? *error : ignored;
    HostResult<HostStat> info;
    const HostResult<int> opened = fs.OpenWithStat(path, HostOpenMode::Read, info);
    if (!opened.Ok()) {
        why = opened.error;
        return std::nullopt;
    }
    HostFd fd(fs, opened.value);
    if (!info.Ok()) {
        why = info.error;
        return std::nullopt;
    }
    if (!info.value.isRegular) {
        why = ENXIO;
        return std::nullopt;
    }
    return FileSource(fs, std::move(fd), info.value.size);
}

std::size_t FileSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    // Nothing is read past the size the archive had when it was opened.
    std::size_t done = 0;
    if (const std::optional<HostResult<std::size_t>> kept =
            small_.Read(*fs_, fd_.Get(), offset, out)) {
        if (!kept->Ok()) {
            if (hostError_ == 0) hostError_ = kept->error;
            return 0;
        }
        done = kept->value;
    }
    // Goes on from what small_ gave, if anything. One host read may return fewer bytes than asked,
    // so only a zero count or an error ends the loop early.
    while (done < out.size() && offset + done < size_) {
        const HostResult<std::size_t> got =
            fs_->ReadAt(fd_.Get(), offset + done, out.subspan(done));
        if (!got.Ok()) {
            if (hostError_ == 0) hostError_ = got.error;
            break;
        }
        if (got.value == 0) break;
        done += got.value;
    }
    return done;
}

}  // namespace archive
