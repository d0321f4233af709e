#include "platform/dos/dos_file.h"

#include "platform/dos/errno_mapping.h"
#include "platform/posix/write_all.h"

namespace {

constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

// The read-ahead room of a closed input file, kept for the next one: a catalogue reads a file or
// two an entry, and a block this large handed back to the allocator each time makes it sort its
// free lists over again. Never destroyed: a file closed as the program ends may still give its
// room back.
std::unique_ptr<std::uint8_t[]>& SpareInput() {
    static auto* const spare = new std::unique_ptr<std::uint8_t[]>();
    return *spare;
}

}  // namespace

DosFile::DosFile(HostFileSystem& fs, HostFd fd, Kind kind, std::string hostPath)
    : fs_(fs), fd_(std::move(fd)), kind_(kind), hostPath_(std::move(hostPath)) {
    if (kind_ == Kind::Output) buffer_.reserve(kBufferSize);
}

DosFile::DosFile(HostFileSystem& fs, std::unique_ptr<PendingFile> pending, HostPlace place,
                 std::string hostPath)
    : fs_(fs),
      pending_(std::move(pending)),
      pendingPlace_(std::move(place)),
      kind_(Kind::Output),
      hostPath_(std::move(hostPath)) {
    buffer_.reserve(kBufferSize);
}

// A file still waiting for its name is not whole: it goes without one.
DosFile::~DosFile() {
    if (kind_ == Kind::Output && !pending_) Flush();
    if (input_ && !SpareInput()) SpareInput() = std::move(input_);
}

DosStatus DosFile::Fill() {
    if (!input_) input_ = SpareInput() ? std::move(SpareInput())
                                       : std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
    inputSize_ = 0;
    position_ = 0;
    const HostResult<std::size_t> count = fs_.Read(Fd(), std::span(input_.get(), kBufferSize));
    if (!count.Ok()) return HostError(count.error, ErrnoSubject::Transfer, hostPath_);
    inputSize_ = count.value;
    readTotal_ += count.value;
    // A read that came short at or past the length the open found is the end, as a read of
    // nothing would be: the call that would say so is saved.
    if (count.value == 0 || (count.value < kBufferSize && opened_ && readTotal_ >= opened_->size))
        endReached_ = true;
    return {};
}

DosResult<bool> DosFile::AtEnd() {
    if (kind_ == Kind::Output) return ErrorCode::BadFileMode;
    if (kind_ == Kind::NullDevice) return true;
    if (position_ < inputSize_) return false;
    if (endReached_) return true;
    if (const DosStatus status = Fill(); !status) return status.Failure();
    return inputSize_ == 0;
}

DosResult<std::uint8_t> DosFile::PeekByte() {
    const DosResult<bool> atEnd = AtEnd();
    if (!atEnd) return atEnd.Failure();
    if (atEnd.Value()) return ErrorCode::InputPastEndOfFile;
    return input_[position_];
}

DosResult<std::uint8_t> DosFile::ReadByte() {
    const DosResult<std::uint8_t> byte = PeekByte();
    if (byte) ++position_;
    return byte;
}

DosResult<std::span<const std::uint8_t>> DosFile::Buffered() {
    const DosResult<bool> atEnd = AtEnd();
    if (!atEnd) return atEnd.Failure();
    if (atEnd.Value()) return std::span<const std::uint8_t>();
    return std::span<const std::uint8_t>(input_.get() + position_, inputSize_ - position_);
}

DosStatus DosFile::Write(std::string_view bytes) {
    if (kind_ == Kind::Input) return ErrorCode::BadFileMode;
    if (kind_ == Kind::NullDevice) return {};
    // As bytes, so that the copy is one move rather than a conversion a character.
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    buffer_.insert(buffer_.end(), data, data + bytes.size());
    if (buffer_.size() < kBufferSize) return {};
    // A full buffer goes out before the caller has asked: until it does, a signal must not leave
    // the file ending inside what it is writing (a listing's entry in hand).
    // (A file without its name yet has nothing of it to show.)
    if (!uncommitted_ && !pending_) uncommitted_.emplace(Fd(), written_);
    return WriteBuffer();
}

// Bytes that could not be written are dropped with the report, so that closing after a failure
// does not fail a second time on the same bytes.
DosStatus DosFile::WriteBuffer() {
    const int error = WriteAll(fs_, Fd(), buffer_);
    written_ += buffer_.size();
    buffer_.clear();
    if (error != 0) return HostError(error, ErrnoSubject::Transfer, hostPath_);
    return {};
}

DosStatus DosFile::Flush() {
    if (kind_ != Kind::Output) return {};
    const DosStatus status = WriteBuffer();
    uncommitted_.reset();
    return status;
}

DosStatus DosFile::Close() {
    DosStatus status;
    if (kind_ == Kind::Output) status = Flush();
    if (pending_) {
        const int error = status ? pending_->Commit(pendingPlace_) : 0;
        if (status && error != 0) status = HostError(error, ErrnoSubject::File, hostPath_);
        pending_.reset();
    }
    const int error = fd_.Close();
    if (status && error != 0) status = HostError(error, ErrnoSubject::Transfer, hostPath_);
    kind_ = Kind::NullDevice;
    return status;
}

void DosFile::Discard() {
    if (pending_) {
        buffer_.clear();
        pending_.reset();
        kind_ = Kind::NullDevice;
    }
    static_cast<void>(Close());
}
