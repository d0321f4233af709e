#include "platform/archive/zip/zip_tail.h"

#include <algorithm>
#include <cstring>

#include "platform/archive/byte_reader.h"

namespace zipfmt {
namespace {

using archive::Le16;
using archive::Le32;

constexpr std::size_t EndRecordSize = 22;
constexpr std::size_t LocatorSize = 20;

bool IsSignature(const std::uint8_t* bytes, std::uint8_t third, std::uint8_t fourth) {
    return bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == third && bytes[3] == fourth;
}

// Fills out from offset; the errno of a failed read, or -1 when the file ends first.
int ReadWhole(HostFileSystem& fs, int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const HostResult<std::size_t> got = fs.ReadAt(fd, offset + done, out.subspan(done));
        if (!got.Ok()) return got.error;
        if (got.value == 0) return -1;
        done += got.value;
    }
    return 0;
}

// Where in the bytes (the archive's last ones) the one end record starts whose comment ends the
// archive, found after the room for a ZIP64 locator before it; nothing when none or more than one
// does. Every place is looked at, a 'P' found by memchr first: most of the bytes are packed data.
std::optional<std::size_t> EndRecordAt(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < LocatorSize + EndRecordSize) return std::nullopt;
    std::optional<std::size_t> found;
    const std::uint8_t* const begin = bytes.data();
    const std::uint8_t* const last = begin + (bytes.size() - EndRecordSize);
    for (const std::uint8_t* at = begin + LocatorSize; at <= last; ++at) {
        at = static_cast<const std::uint8_t*>(
            std::memchr(at, 'P', static_cast<std::size_t>(last - at) + 1));
        if (at == nullptr) break;
        if (!IsSignature(at, 5, 6)) continue;
        const auto offset = static_cast<std::size_t>(at - begin);
        if (offset + EndRecordSize + Le16(at + 20) != bytes.size()) continue;
        if (found) return std::nullopt;
        found = offset;
    }
    return found;
}

}  // namespace

std::optional<HostResult<std::size_t>> ZipTail::Read(HostFileSystem& fs, int fd,
                                                     std::uint64_t offset,
                                                     std::span<std::uint8_t> out) {
    if (!searched_ && offset + out.size() == size_ && (offset == 0 || out.size() >= SearchSize))
        return Search(fs, fd, offset, out);
    return Kept(offset, out);
}

std::optional<HostResult<std::size_t>> ZipTail::Kept(std::uint64_t offset,
                                                     std::span<std::uint8_t> out) const {
    if (kept_.empty() || offset < keptAt_ || offset + out.size() > size_) return std::nullopt;
    std::memcpy(out.data(), kept_.data() + (offset - keptAt_), out.size());
    return HostResult<std::size_t>{out.size(), 0};
}

std::optional<HostResult<std::size_t>> ZipTail::Search(HostFileSystem& fs, int fd,
                                                       std::uint64_t offset,
                                                       std::span<std::uint8_t> out) {
    searched_ = true;
    const std::uint64_t end = base_ + size_;
    // A file no larger than WholeRead is read whole: its members' headers and data then come from
    // the same read, where a read of its end alone would mostly be followed by one of its start.
    const std::uint64_t from = end <= WholeRead  ? 0
                               : end > FirstRead ? (end - FirstRead) / Page * Page
                                                 : 0;
    keptAt_ = std::max(from, base_) - base_;
    // Not zeroed first: the read fills it, or it is dropped.
    storage_ = std::make_unique_for_overwrite<std::uint8_t[]>(size_ - keptAt_);
    kept_ = std::span(storage_.get(), static_cast<std::size_t>(size_ - keptAt_));
    if (const int error = ReadWhole(fs, fd, base_ + keptAt_, kept_)) {
        kept_ = {};
        if (error < 0) return std::nullopt;
        return HostResult<std::size_t>{0, error};
    }
    // Without a record that can be trusted, libzip searches the bytes as the file has them: all
    // in the first read when it took the whole archive.
    const std::optional<std::size_t> at = EndRecordAt(kept_);
    if (!at) return Kept(offset, out);
    const std::uint8_t* record = &kept_[*at];
    const std::uint64_t recordAt = keptAt_ + *at;
    // One disk, no ZIP64 field, no locator, and a central directory that ends at the record,
    // inside what libzip asked for.
    const std::uint32_t entriesHere = Le16(record + 8);
    const std::uint32_t entries = Le16(record + 10);
    const std::uint32_t directorySize = Le32(record + 12);
    const std::uint32_t directoryAt = Le32(record + 16);
    if (Le16(record + 4) != 0 || Le16(record + 6) != 0 || entriesHere != entries ||
        entries == 0xFFFF || directorySize == 0xFFFFFFFF || directoryAt == 0xFFFFFFFF ||
        IsSignature(record - LocatorSize, 6, 7) ||
        std::uint64_t{directoryAt} + directorySize != recordAt || directoryAt < offset)
        return Kept(offset, out);
    const std::size_t zeros = static_cast<std::size_t>(directoryAt - offset);
    std::memset(out.data(), 0, zeros);
    if (directoryAt < keptAt_) {
        const std::span<std::uint8_t> directory =
            out.subspan(zeros, static_cast<std::size_t>(keptAt_ - directoryAt));
        if (const int error = ReadWhole(fs, fd, base_ + directoryAt, directory)) {
            if (error < 0) return std::nullopt;
            return HostResult<std::size_t>{0, error};
        }
        std::memcpy(out.data() + zeros + directory.size(), kept_.data(), kept_.size());
    } else {
        const std::size_t skip = static_cast<std::size_t>(directoryAt - keptAt_);
        std::memcpy(out.data() + zeros, kept_.data() + skip, kept_.size() - skip);
    }
    return HostResult<std::size_t>{out.size(), 0};
}

}  // namespace zipfmt
