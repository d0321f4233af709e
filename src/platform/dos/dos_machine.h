// The DOS services over the Linux file system: the drives, the current drive and the current
// directory of each drive, the DOS names of host files, files open by number and the date.
// Nothing here throws or prints; failures come back as run-time error codes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/directory_listing.h"
#include "platform/dos/dos_device.h"
#include "platform/dos/dos_result.h"
#include "platform/dos/drive_map.h"
#include "platform/dos/local_time.h"
#include "platform/dos/open_file_table.h"
#include "platform/dos/path_resolver.h"
#include "platform/posix/host_fd.h"
#include "platform/posix/host_file_system.h"

class DosMachine {
public:
    // The current drive is the mapped drive whose host directory is the longest prefix of the
    // process's working directory, its current directory the rest; else drive C at its root.
    // fs must outlive the machine.
    DosMachine(HostFileSystem& fs, const EnvironmentLookup& environment);

    DosMachine(const DosMachine&) = delete;
    DosMachine& operator=(const DosMachine&) = delete;

    // --- Drives and directories ---

    // 0 is A.
    int CurrentDrive() const { return currentDrive_ - 'A'; }
    bool DriveExists(char letter) const { return drives_.Root(letter) != nullptr; }
    const std::string* DriveRoot(char letter) const { return drives_.Root(letter); }
    // The drives as decided when the machine started, with the warnings of that decision.
    const DriveMap& Drives() const { return drives_; }

    // driveNumber 1 is A, 0 the current drive. The path without drive and leading "\", in DOS
    // names, empty at the root. Fails for a drive that does not exist and for a directory whose
    // text does not fit DOS's 63 characters.
    DosResult<std::string> CurrentDirectory(int driveNumber);

    // Makes the directory current on the drive the path names, never changing the current drive.
    // On the current drive the process follows, so that a child process starts there.
    DosStatus ChangeDirectory(std::string_view dosPath);

    // --- Directories held for a run ---

    // Holds the directory open from now until ReleaseDirectories, so that every file the run
    // makes, reads or removes in it is reached through the handle, never through its path again:
    // the path may be swapped for a symlink meanwhile. Each DOS call that looks into it checks,
    // by one stat, that its path still leads to it (else a Device I/O error: it is gone from the
    // run) and whether its times moved,
    // and its DOS names are found without walking from the drive's root. A directory that cannot
    // be held is an error.
    // identity, when given, is the device and inode the directory must have: a command processor
    // started by the program holds what the program holds, or nothing.
    // A directory only read from (HeldPath::WhenHandedOn) is reached through its handle alone
    // whatever its path leads to later, so its path is looked at only where it is handed on to
    // another process (CheckHeldPaths) and after one has run.
    struct FolderIdentity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const FolderIdentity&) const = default;
    };
    enum class HeldPath { EveryCall, WhenHandedOn };
    DosStatus HoldDirectory(std::string_view dosPath,
                            std::optional<FolderIdentity> identity = std::nullopt,
                            HeldPath path = HeldPath::EveryCall);
    void ReleaseDirectories();
    // Before a path of a held directory goes to another process: every held directory's path
    // still leads to it, else a Device I/O error.
    DosStatus CheckHeldPaths() { return resolver_.Tables().CheckHeldPaths(); }
    // Each held directory by its canonical DOS path ("E:\TGT") and what it is.
    struct HeldFolder {
        std::string dosPath;
        FolderIdentity identity;
    };
    const std::vector<HeldFolder>& HeldFolders() const { return heldFolders_; }

    // A process the program waited for (a command processor of its own) may have worked in the
    // held directories: the next DOS call looks at their paths and times again, within a
    // CallScope too.
    void LookAgain() { resolver_.Tables().LookAgain(); }
    // Before a process the program waits for starts: the held directories' times after the
    // program's own changes are taken now, so that LookAgain sees that process's changes.
    void OwnChangesTaken() { resolver_.Tables().OwnChangesTaken(); }

    // One DOS call made of several resolutions (a command of the processor, an entry of a
    // catalogue: calls made one after another with no wait between): a held directory is checked
    // once for all of them, and its times again after the program's own changes to it, once at
    // the call's end.
    // Nested scopes are one call.
    class CallScope {
    public:
        explicit CallScope(DosMachine& dos);
        ~CallScope() {
            if (--dos_.callDepth_ == 0) dos_.resolver_.Tables().EndCall();
        }
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        DosMachine& dos_;
    };

    // --- Host paths for the other components ---

    // An existing file, directory or device. A missing name: File not found.
    DosResult<HostLocation> ResolveExisting(std::string_view dosPath);
    // An entry to be written: an existing one matching the name is reused (exists is true);
    // otherwise hostPath names the file as given, in an existing directory.
    DosResult<HostLocation> ResolveForCreate(std::string_view dosPath);
    DosResult<HostLocation> ResolveDirectory(std::string_view dosPath);
    // The host path a DOS path names, for a line that tells why it failed: the host names as far
    // as its names lead to host entries, then the rest of it as given. Empty when it is no DOS
    // path, a device, or its drive has no host folder.
    std::string HostPathNamed(std::string_view dosPath);

    // Every entry of a directory but "." and "..", in the byte order of the host names.
    DosResult<DirectoryListing> ListDirectory(std::string_view dosDirectory);
    DosResult<std::uint64_t> FreeBytes(std::string_view dosDirectory);

    // --- The program's own changes to the host directories ---

    // Every file the program or its command processor makes, removes or renames is told here,
    // by the host path its resolution gave, so that the DOS names of its directory stay known
    // without reading the directory again. A change not told is still seen, by the directory's
    // times, at the cost of a new read. The file is not a symlink.
    void NoteCreated(const std::string& hostPath);
    void NoteRemoved(const std::string& hostPath);
    void NoteRenamed(const std::string& from, const std::string& to);

    // --- Files by number, 1 to 15 ---

    // Neither opens through a symlink: files by number are the run's own.
    DosStatus OpenForInput(int number, std::string_view dosPath);
    // An existing file is emptied.
    DosStatus CreateForOutput(int number, std::string_view dosPath);
    // A new file for output that takes the name only when Close finishes it whole, replacing a
    // regular file of that name then; until then the name keeps what it had. DiscardAll, or the
    // program's end without a Close, leaves nothing of it.
    DosStatus CreateWhole(int number, std::string_view dosPath);
    // The host's account of the open file: which file it is, whose, how long (for input, as
    // the open found it).
    DosResult<HostStat> OpenFileStat(int number);
    bool IsOpen(int number) const { return files_.IsOpen(number); }
    DosResult<bool> AtEnd(int number);
    DosResult<std::uint8_t> PeekByte(int number);
    DosResult<std::uint8_t> ReadByte(int number);
    // The bytes read ahead from the current position, empty only at the end; ConsumeInput moves
    // past the first count of them. For reading many bytes without a call per byte.
    DosResult<std::span<const std::uint8_t>> BufferedInput(int number);
    void ConsumeInput(int number, std::size_t count);
    DosStatus Write(int number, std::string_view bytes);
    // The bytes written so far reach the host file now.
    DosStatus Flush(int number);
    DosStatus Close(int number);
    DosStatus CloseAll();
    // Closes every file without a report, and discards every file that CreateWhole made.
    void DiscardAll() { files_.DiscardAll(); }
    DosStatus Delete(std::string_view dosPath);

    // --- The host calls, for the command processor's own file work ---

    HostFileSystem& Files() { return fs_; }

    // --- Date ---

    // The local date and time now; the date is what a run stamps its listing with.
    LocalDateTime Today();

private:
    DosResult<HostLocation> Resolve(std::string_view dosPath, ResolveTarget target);
    // The parse of a path, kept for the last four paths parsed: an entry names its target folder,
    // its archive and its description file, some several times over (a parse is of the text
    // alone).
    DosResult<const DosPath*> Parsed(std::string_view dosPath);
    std::vector<std::string>& CurrentComponents(char drive);
    DosStatus OpenNumbered(int number, std::string_view dosPath, bool forOutput);
    DosResult<DosFile*> OpenFile(int number);

    HostFileSystem& fs_;
    DriveMap drives_;
    PathResolver resolver_;
    char currentDrive_ = 'C';
    std::array<std::vector<std::string>, 26> currentDirectories_;  // host names per drive
    OpenFileTable files_;
    std::vector<HostFd> heldDirectories_;
    std::vector<HeldFolder> heldFolders_;
    int callDepth_ = 0;
    struct ParsedPath {
        std::string text;  // empty: none
        DosPath path;
        std::uint64_t used = 0;  // the parse count when last asked for
    };
    std::array<ParsedPath, 4> parsed_;
    std::uint64_t parses_ = 0;
};
