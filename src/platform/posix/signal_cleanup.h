// Files that must not outlive the program when a signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) ends
// it, and files that must not keep what was written after a point: their paths, descriptors and
// lengths are kept in fixed static storage that the handler reads without allocating, and the
// handler removes or cuts back each, then lets whatever handler was installed before it run (the
// terminal's restore) and the signal's default action end the program.
//
// The handler is installed for the whole process the first time a path is registered, and put
// back on top at every registration if another handler has been installed over it since; a
// signal the process ignores stays ignored.
//
// A place that is a name in a held directory (HostPlace) is removed through the directory's
// handle, never through its path: a path swapped for a symlink meanwhile leads the removal
// nowhere outside that directory. The handle must stay open while the place is watched.
#pragma once

#include <signal.h>

#include <cstdint>
#include <string>

#include "platform/posix/host_file_system.h"

// Invariant: while it is armed, the path is removed if one of the signals ends the program.
// Removing the file in the ordinary way, or giving it its final name, is the owner's work.
class RemoveOnSignal {
public:
    // Not armed when every place is taken or the path is too long to keep.
    explicit RemoveOnSignal(const HostPlace& place);
    // A place kept for a file not made yet: nothing is removed until Watch names it. Keeping the
    // place costs host calls once; Watch and Unwatch cost none, so a loop can use it per file.
    RemoveOnSignal();
    // When Armed(): from now on the file at the place is removed if, and only if, it is still the
    // file of that device and inode (one put in its place meanwhile is not the program's).
    void Watch(const HostPlace& place, std::uint64_t device, std::uint64_t inode);
    // When Armed(): from now on the place is removed, whatever file it leads to; a name in a
    // held directory only while it is a regular file of the running user's.
    void Watch(const HostPlace& place);
    // When Armed(): nothing is removed any more; the place stays kept for the next Watch.
    void Unwatch();
    RemoveOnSignal(RemoveOnSignal&& other) noexcept;
    RemoveOnSignal& operator=(RemoveOnSignal&&) = delete;
    RemoveOnSignal(const RemoveOnSignal&) = delete;
    ~RemoveOnSignal() { Disarm(); }

    bool Armed() const { return slot_ >= 0; }
    void Disarm();

private:
    int slot_ = -1;
};

// Invariant: while it is armed, the file open on fd is cut back to length if one of the signals
// ends the program, so that what was written after that point, possibly cut short, is not left.
// The descriptor must stay open while it is armed.
class TruncateOnSignal {
public:
    // Not armed when every place is taken.
    TruncateOnSignal(int fd, std::uint64_t length);
    TruncateOnSignal(TruncateOnSignal&& other) noexcept;
    TruncateOnSignal& operator=(TruncateOnSignal&&) = delete;
    TruncateOnSignal(const TruncateOnSignal&) = delete;
    ~TruncateOnSignal() { Disarm(); }

    bool Armed() const { return slot_ >= 0; }
    void Disarm();

private:
    int slot_ = -1;
};

// The ending signals wait while it lives, so that a file is made and registered as one step: a
// signal that came meanwhile comes again when the last one nested goes, with the path already
// registered. No mask is changed (two host calls a use, and a use per entry): an ending handler
// of the program's own (this cleanup's, put in place by the first hold if nothing installed it
// before, or the terminal session's) notes the signal and returns (EndingSignalHeldBack), and the
// signal is raised again at the release, through the handlers as they are then. Only the thread
// that holds them uses it.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
};

// For an ending signal's handler, first thing (async-signal-safe): true when the endings are
// held, the signal then noted to come again at the release. The handler then puts itself back
// (SA_RESETHAND has taken it away) and returns without acting on it.
bool EndingSignalHeldBack(int signalNumber);
