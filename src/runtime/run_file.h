// A file the run makes in the target for a while (the directory listing's file, an entry's
// description file). It is removed on every way a run ends that the program can catch: a signal
// that ends the program (from the signal handler), an end screen, an error report or a restart
// (as the frames of the run unwind). A file of its name that the run did not make is never
// removed: the run's own is told apart by device and inode, as it was when it was made.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/posix/host_file_system.h"
#include "platform/posix/signal_cleanup.h"

// A regular file of the running user's: what a processor of its own, which tells nothing of what
// it made, may have made for the run.
bool RunningUsersFile(const HostStat& file);

class RunFile {
public:
    // Keeps a place with the signal handler; nothing is made yet.
    RunFile() = default;
    // The ending: the file goes if it is still there and still the run's; failures are ignored,
    // as the run is ending anyway.
    ~RunFile();
    RunFile(const RunFile&) = delete;
    RunFile& operator=(const RunFile&) = delete;

    // The run is about to make a file at that path (a command's redirect makes it, or empties
    // what was there): until Made names the file, an ending removes the regular file found there.
    void Expect(const HostPlace& place);
    // The run has made this file, at that host path.
    void Made(const HostPlace& place, std::uint64_t device, std::uint64_t inode);
    // Whether the run has a file made and not yet deleted, and whether that is this one.
    bool Known() const { return file_.has_value() && file_->identified; }
    bool IsIt(const HostStat& file) const;
    // IsIt for the file an open of the place has just given: when it is the run's, the Delete
    // that follows takes it as still there, with no look first. Between the two the program
    // only reads and closes it; in a sticky folder no one else but the folder's owner and root
    // can take the name from it, and one who may take it in another folder may delete it too
    // (a look first narrows that window without closing it).
    bool SeenOpen(const HostStat& opened);
    // Deletes the run's file now. A file in its place that is not the run's is left alone; a
    // deletion the host refuses raises, as a failed delete does. Afterwards nothing is known.
    void Delete();

private:
    struct Identity {
        HostPlace place;
        bool identified;  // false while only expected
        std::uint64_t device;
        std::uint64_t inode;
        bool seen = false;  // an open of the place has just shown it (SeenOpen)
    };
    // 0 when the file is gone or was not the run's, otherwise the errno of the failure.
    int Remove();

    RemoveOnSignal onSignal_;
    std::optional<Identity> file_;
};
