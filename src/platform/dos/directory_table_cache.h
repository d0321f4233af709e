// The DOS name tables of the host directories a run looks into, each built once and kept valid:
// before a kept table is trusted, one stat of its directory must show the inode, modification
// time and change time it was read at (to the nanosecond), so that a change by anyone else is
// seen, and the directory is read again when it does not. The program's own changes are noted
// into the table in place, and the directory's times taken again right after each.
//
// A directory held open (Hold) is the directory the handle was taken on: its path must still lead
// to it (the same device and inode) whenever its table is looked at, or it is gone from the run
// (a Device I/O error, as a disk changed under it), and it is read through the handle. Its path
// and times are looked at once per DOS call (NextCall, which may span one step of the program's,
// whose calls follow one another with no wait between), and its times again, through the handle,
// after the program's own changes to it: once, when the call in which it made them ends.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_result.h"
#include "platform/posix/host_file_system.h"

// The clocks the host stamps changes by, in nanoseconds since the epoch: the precise one, and the
// coarse one that only moves at each tick of the kernel.
struct StampClocks {
    std::function<std::int64_t()> precise;
    std::function<std::int64_t()> coarse;
};

StampClocks SystemStampClocks();

class DirectoryTableCache {
public:
    explicit DirectoryTableCache(HostFileSystem& fs, StampClocks clocks = SystemStampClocks())
        : fs_(fs), clocks_(std::move(clocks)) {}

    struct Kept {
        const DosDirectory* table = nullptr;
        // No change can be hidden from the times. A file system that stamps changes by the
        // coarse clock gives every change of one tick the same times, so a table read in the
        // tick of a change may lack a later one of that tick: a name it lacks is read again.
        bool settled = false;
        // A held directory, looked at in this DOS call: the table's entries are as they
        // were then, with the program's own changes since, kinds included, unless a name changed
        // within the tick (settled).
        bool held = false;
    };

    // The table of a directory. fresh: read the directory again whatever the times say. The
    // table stays valid until the next call.
    DosResult<Kept> TableFor(const std::string& directory, bool fresh = false);

    // The table TableFor last gave for the directory, kept as it is for as long as the holder
    // keeps it: a later change goes to a copy. Null when none is kept.
    std::shared_ptr<const DosDirectory> Shared(const std::string& directory);

    // Pre: fd is a handle on the directory at that path (HoldDirectory) and stays open until
    // Release. Its table is trusted only while the path leads to that directory, looked at once
    // per call; with byHandle, once at the hold and again only after another process may have
    // worked (LookAgain) or when CheckHeldPaths asks: its times are then looked at through the
    // handle alone.
    void Hold(const std::string& directory, int fd, const HostStat& info, bool byHandle = false);
    // Whether every held directory's path still leads to it, looked at now: before its path is
    // handed on (a command for another process). A Device I/O error when one does not.
    DosStatus CheckHeldPaths();
    void Release(const std::string& directory);
    // The handle on the directory when it is held, else -1.
    int HeldHandle(const std::string& directory);
    // A new DOS call begins (one call may span a whole step of the program's, several DOS calls
    // that follow one another with no wait between): a held directory's path and times are
    // looked at again; the program's own changes meanwhile are noted as ever, each with the
    // times it leaves.
    void NextCall() {
        ++look_;
        inCall_ = true;
    }
    // The call is over: the times of a held directory the program changed in it are taken now
    // (once for all its changes in the call, see NoteChange).
    void EndCall();
    // Another process may have worked in the directories since the last look (one the program
    // waited for): the next look at a held directory looks again, within the same call too.
    // Times of the program's own changes still owed then (OwnChangesTaken was not called before
    // the process started) could take in that process's changes: such a directory is read again.
    void LookAgain();
    // The times of every held directory the program has changed in this call are taken now,
    // before another process may work in it.
    void OwnChangesTaken();

    // The program has made, removed or renamed an entry of a directory (a file that is not a
    // symlink). A table not kept is left to be read when it is needed.
    void NoteCreated(const std::string& directory, const std::string& name);
    void NoteRemoved(const std::string& directory, const std::string& name);

private:
    // The size too: tmpfs stamps a directory that gains a name by linkat (a file made unnamed,
    // then named) with the new file's coarse time, which can equal the directory's last fine
    // stamp to the nanosecond, while its size grows with every name.
    struct Times {
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modifiedSeconds = 0;
        std::int64_t modifiedNanoseconds = 0;
        std::int64_t changedSeconds = 0;
        std::int64_t changedNanoseconds = 0;

        bool operator==(const Times&) const = default;
    };

    struct Held {
        int fd = -1;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t looked = 0;  // the DOS call in which its path was last looked at
        bool byHandle = false;     // its path is looked at only when due
        bool pathDue = false;      // another process may have worked since its path was looked at
    };
    // Whether the handle alone gives the held directory's times now.
    bool HandleSuffices(const Held* held) const {
        return held != nullptr &&
               (held->looked == look_ || (held->byHandle && !held->pathDue));
    }
    // The path's stat, checked to lead to the held directory.
    DosResult<HostStat> LookByPath(const std::string& directory, Held& held);

    struct Cached {
        Times times;
        bool settled = false;
        bool fineStamps = false;  // its file system has shown a fine stamp
        // The program has changed the held directory in this call and its times are yet to be
        // taken (NoteChange).
        bool owed = false;
        std::shared_ptr<DosDirectory> table;
    };

    // The held state and the kept table of a directory (either null), the last directory's kept
    // at hand: one DOS call looks at the same directory several times.
    struct Found {
        Held* held = nullptr;
        Cached* cached = nullptr;
    };
    Found FindDirectory(const std::string& directory);
    void Forget(const std::string& directory);
    void ForgetRecent();

    static Times TimesOf(const HostStat& info);
    bool Settled(Cached& cached, const Times& times) const;
    void NoteChange(const std::string& directory, Cached& cached);
    // Takes the times of a directory changed by the program (the handle's, for a held one
    // looked at in this call); held is its hold, if it has one.
    void TakeTimes(const std::string& directory, Cached& cached, const Held* held);
    Cached* KeptTable(const std::string& directory);
    // The directory's stat, or why its table cannot be had: a held one no longer at its path.
    DosResult<HostStat> Look(const std::string& directory, Held* held);
    // The table to change, a copy when a holder of Shared still has it.
    static DosDirectory& Writable(Cached& cached);

    HostFileSystem& fs_;
    StampClocks clocks_;
    std::unordered_map<std::string, Cached> tables_;
    std::unordered_map<std::string, Held> held_;
    std::uint64_t look_ = 1;  // the DOS call under way
    bool inCall_ = false;     // within a call (NextCall to EndCall)
    std::vector<std::string> owed_;  // the directories whose times are owed
    // The last two directories looked at (a catalogue's entry goes from one folder to the other
    // and back), the latest first; an empty name is none.
    struct Recent {
        std::string directory;
        Found found;
    };
    std::array<Recent, 2> recent_;
};
