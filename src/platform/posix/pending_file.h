// A new file that takes its name only when it is complete, so that no half-written file is ever
// seen under that name and none is left behind when writing it fails or a signal ends the program.
//
// Where the file system can, the file has no name at all until then (O_TMPFILE): even SIGKILL
// leaves nothing. Elsewhere it is written under a hidden name in the same directory, removed on
// every way out, a signal that ends the program included (RemoveOnSignal).
#pragma once

#include <optional>
#include <string>

#include "platform/posix/host_fd.h"
#include "platform/posix/host_file_system.h"
#include "platform/posix/signal_cleanup.h"

// 0 when nothing has the name or a regular file has it, which may then be replaced; otherwise
// why not: ELOOP for a symlink, EISDIR for a directory, ENXIO for a FIFO, device or socket, or
// the errno of the look.
int CheckReplaceable(HostFileSystem& fs, const HostPlace& path);

class PendingFile {
public:
    // Pre: directory exists. Error() says whether the file could be made.
    PendingFile(HostFileSystem& fs, HostPlace directory);
    // A file never committed is discarded.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // The errno that kept the file from being made, or 0.
    int Error() const { return error_; }
    // Pre: Error() is 0. Open for writing.
    int Fd() const { return fd_.Get(); }

    // Pre: path names an entry of the directory.
    // Gives the complete file that name, replacing a regular file of that name in
    // one step. Anything else in the name's place is left as it is and refused: a symlink with
    // ELOOP, a directory with EISDIR, a FIFO, device or socket with ENXIO. The file is closed
    // afterwards, named or discarded. The errno of the failure, or 0.
    int Commit(const HostPlace& path);

private:
    int CreateHidden();
    int NameUnnamed(const HostPlace& path);
    int NameHidden(const HostPlace& path);
    void Discard();

    HostFileSystem& fs_;
    HostPlace directory_;
    HostFd fd_;
    HostPlace hiddenPath_;  // an empty path for an unnamed file
    std::optional<RemoveOnSignal> removal_;
    int error_ = 0;
};
