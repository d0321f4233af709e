// One file open by number: buffered input with a byte of look-ahead, or buffered output whose
// bytes reach the host by Close at the latest. An output file may be one that takes its name only
// at Close, whole: until then it has none, and discarding it leaves nothing. A failed transfer is reported once, by the call
// during which it happened. An output file that a signal ends the program with holds what it held
// at the last Flush or Close: bytes that went out since, because the buffer filled, are cut off.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_result.h"
#include "platform/posix/host_fd.h"
#include "platform/posix/host_file_system.h"
#include "platform/posix/pending_file.h"
#include "platform/posix/signal_cleanup.h"

class DosFile {
public:
    enum class Kind { Input, Output, NullDevice };

    // For the null device the descriptor is -1: reads find the end at once, writes vanish.
    // hostPath names the file in the errors of its transfers.
    DosFile(HostFileSystem& fs, HostFd fd, Kind kind, std::string hostPath = {});
    // Output that takes the host path's name at Close, whole (PendingFile::Commit).
    // Pre: pending has no Error().
    DosFile(HostFileSystem& fs, std::unique_ptr<PendingFile> pending, HostPlace place,
            std::string hostPath = {});

    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;
    // Nobody is left to hear of a failure here: Close is the call that reports.
    ~DosFile();

    Kind GetKind() const { return kind_; }

    // Input: no byte follows the current position.
    DosResult<bool> AtEnd();
    // Input: the next byte without moving past it; Input past end of file at the end.
    DosResult<std::uint8_t> PeekByte();
    DosResult<std::uint8_t> ReadByte();
    // Input: the bytes read ahead from the current position on, at least one unless at the end
    // (which AtEnd would say); Consume moves past the first count of them.
    DosResult<std::span<const std::uint8_t>> Buffered();
    // Pre: count is at most the size of what Buffered gave.
    void Consume(std::size_t count) { position_ += count; }

    DosStatus Write(std::string_view bytes);
    // Output: what is buffered goes to the host now (nothing for input and the null device), and
    // a signal that ends the program from here on leaves the file with all of it.
    DosStatus Flush();

    // Writes what is buffered and releases the descriptor, which is gone even when this fails.
    // A file that takes its name at Close takes it now, or is discarded when it cannot.
    DosStatus Close();
    // Releases the descriptor; a file that takes its name at Close is discarded, any other is
    // closed as Close does, its failures unreported.
    void Discard();

    // The host's account of the open file: for input opened with one (KeepOpenedStat), that
    // account as the open gave it.
    HostResult<HostStat> Stat() {
        if (opened_) return {*opened_, 0};
        return fs_.Fstat(Fd());
    }
    void KeepOpenedStat(const HostStat& opened) { opened_ = opened; }

private:
    DosStatus Fill();
    DosStatus WriteBuffer();
    int Fd() const { return pending_ ? pending_->Fd() : fd_.Get(); }

    HostFileSystem& fs_;
    HostFd fd_;
    std::unique_ptr<PendingFile> pending_;  // output named at Close, and the name it takes
    HostPlace pendingPlace_;
    Kind kind_;
    std::string hostPath_;
    std::optional<HostStat> opened_;
    std::vector<std::uint8_t> buffer_;  // output
    // Input: the bytes read ahead, never cleared before use, and how many of them there are.
    std::unique_ptr<std::uint8_t[]> input_;
    std::size_t inputSize_ = 0;
    std::size_t position_ = 0;   // input: the next byte of input_ to deliver
    bool endReached_ = false;    // input: the host reported the end of the data
    std::uint64_t readTotal_ = 0;  // input: bytes the host gave
    std::uint64_t written_ = 0;  // output: bytes handed to the host
    // Output, while bytes written since the last Flush are on the host: cuts them off again.
    std::optional<TruncateOnSignal> uncommitted_;
};
