#include "catalog/entry_loop.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

#include "catalog/entry_feed.h"
#include "catalog/extraction_commands.h"
#include "catalog/kept_entries.h"
#include "catalog/listing_writer.h"
#include "catalog/text_line_reader.h"
#include "platform/ascii_case.h"
#include "platform/dos/errno_mapping.h"
#include "platform/posix/signal_cleanup.h"
#include "runtime/command_runner.h"
#include "runtime/console_ops.h"
#include "runtime/dos_calls.h"
#include "runtime/dos_services.h"
#include "runtime/error_dispatch.h"
#include "runtime/file_table.h"
#include "runtime/host_lookups.h"
#include "runtime/run_control.h"
#include "runtime/run_file.h"
#include "runtime/run_report.h"
#include "runtime/run_state.h"
#include "screen/exit_screens.h"
#include "screen/processing_screen.h"

namespace {

// The member the entry in hand takes its description from: FILE_ID.DIZ, or DESC.SDI when the
// archive holds none and TAVORIN_FORMATS=all.
std::string DescriptionName = "file_id.diz";

std::string DescriptionPath() { return RunState.TargetPrefix + DescriptionName; }

// The description of the entry in hand: the file its extraction made, as the built-in processor
// reports it (by device and inode), or, with a processor of its own (COMSPEC), whatever that
// processor left under the name, which was free before it ran, when it is a regular file of the
// running user's. Removed on every ending the program can catch (RunFile).
struct EntryDescription {
    RunFile&
        own;  // kept for the whole loop, so that its place with the signal handler is kept once
    bool fromProcessor = false;  // a processor of its own ran, and told nothing of what it made
    // While that processor runs, the names it may give the file are removed if a signal ends the
    // program: the run has not yet seen what it made.
    std::optional<RemoveOnSignal> asExtracted = std::nullopt;
    std::optional<RemoveOnSignal> asOpened = std::nullopt;
};

std::string HostPathOrNothing(const std::string& dosPath) {
    return HostPathOf(dosPath).value_or(std::string());
}

// The entry is listed without a description because the file under the description's name is not
// the one its extraction made; that file is left alone, and the run says so.
void ReportOtherFile(const std::string& entryName, const std::string& cause) {
    const RunReason reason{DescriptionPath(), HostPathOrNothing(DescriptionPath()),
                           "not taken as the description of " + entryName, cause};
    NoteRecordMissingReason(reason.operation + ": " + reason.cause);
    ReportEntryReason(reason);
}

// Whether what is under the description's name may be the entry's own: the file the extraction
// made, or, from a processor of its own, a regular file of the running user's.
bool MayBeOwnDescription(const EntryDescription& description) {
    if (description.own.Known()) return true;
    if (!description.fromProcessor) return false;
    const std::optional<HostPlace> place = HostPlaceOf(DescriptionPath());
    if (!place) return false;
    const HostResult<HostStat> found = TheDos().Files().Lstat(*place);
    return found.Ok() && RunningUsersFile(found.value);
}

// Only a description file that is not there is missing, or a directory in its place, which holds
// no description. A file that is there but cannot be opened (access refused, a read error) would
// be listed as missing although the archive holds it: that ends the run under the disk error
// handler, as a failure to read it does, when the file may be the entry's own. Anything else
// under the name (another user's file, a symlink, a FIFO) is left alone, and the entry is listed
// without a description.
void OpenDescription(const std::string& entryName, const EntryDescription& description) {
    ArmHandler(Handler::MissingDescription);
    const ErrorCode opened = OpenForInputOrError(FileNumber::Description, DescriptionPath());
    if (opened == ErrorCode::None) return;
    // A look-up that fails here ends the run as a disk error: it tells nothing of a description.
    ArmHandler(Handler::DiskError);
    const bool missing =
        opened == ErrorCode::FileNotFound || opened == ErrorCode::PathNotFound ||
        (opened == ErrorCode::PathFileAccessError && IsDirectory(DescriptionPath()));
    if (missing) {
        ArmHandler(Handler::MissingDescription);
    } else if (!MayBeOwnDescription(description)) {
        ReportOtherFile(entryName, "not the file its extraction made; left alone");
        MissingDescriptionHandler();
    }
    RaiseError(opened, "Open");
}

// A processor of its own may leave the description under both names it may give it (a copy in
// another letter case, as a misbehaving tool does). Both names were free before it ran, so a
// regular file of the running user's under either is its leftover and goes; one that cannot be
// deleted ends the run under the disk error handler.
void RemoveProcessorLeftovers() {
    const std::optional<HostPlace> target = HostPlaceOf(RunState.TargetPath);
    if (!target) return;
    HostFileSystem& files = TheDos().Files();
    for (const std::string& name : {UpperAscii(DescriptionName), DescriptionName}) {
        const HostPlace place = target->Inside(name);
        const HostResult<HostStat> found = files.Lstat(place);
        if (!found.Ok() || !RunningUsersFile(found.value)) continue;
        if (const int error = files.Unlink(place); error != 0 && error != ENOENT)
            RaiseError(ErrorFromErrno(error, ErrnoSubject::File), "Kill");
        TheDos().NoteRemoved(place.path);
    }
}

// Whether the file open as the description is the entry's own. A processor of its own reports
// nothing, so the file it made is taken on trust once it is seen to be the running user's.
bool OwnDescriptionOpen(EntryDescription& description) {
    const HostStat opened = OpenFileStat(FileNumber::Description);
    if (description.fromProcessor && !description.own.Known() && RunningUsersFile(opened))
        description.own.Made(HostPlaceOf(DescriptionPath()).value_or(HostPlace()), opened.device,
                             opened.inode);
    description.asExtracted.reset();
    description.asOpened.reset();
    return description.own.SeenOpen(opened);
}

// The entry's description as the older listing has it: its lines, or the missing sentence.
void KeepOlderDescription(const OlderEntry& older) {
    ++Counts.KeptCount;
    if (!older.described) {
        ++Counts.MissingCount;
        WriteNoDescription();
        MarkRecordMissing();
        return;
    }
    ++Counts.FoundCount;
    for (const std::string& line : older.lines) {
        WriteDescriptionLine(line);
        AddRecordLine(line);
    }
}

void CopyDescription(const std::string& entryName, EntryDescription& description) {
    Flags.DescriptionFound = true;
    OpenDescription(entryName, description);
    ArmHandler(Handler::DiskError);
    if (!OwnDescriptionOpen(description)) {
        CloseFile(FileNumber::Description);
        ReportOtherFile(entryName, "not the file its extraction made; left alone");
        MissingDescriptionHandler();
    }
    ++Counts.FoundCount;
    std::string line;
    while (ReadTextLineIfAny(line, FileNumber::Description,
                             ProgramStart.LineFeedEndsDescriptionLine)) {
        if (EscPressed()) UserAbortScreen();
        WriteDescriptionLine(line);
        AddRecordLine(line);
    }
    CloseFile(FileNumber::Description);
    // Deleted once closed: an unlinked file that is still open costs the file system more at its
    // close. Until then the run's file stays registered, so every ending the program can catch
    // (a failed read or close among them) removes it; a kill leaves it marked as the run's, and
    // the next run deletes it.
    description.own.Delete();
}

// TAVORIN_FORMATS=all: an archive that gave no FILE_ID.DIZ may give DESC.SDI, unless it could not
// be read, or a DESC.SDI the run did not make stands in the target, which is left alone.
bool TakesDescSdi(const EntryDescription& description) {
    return ProgramStart.AllFormats && !description.own.Known() && !EntryExists(DescriptionPath()) &&
           !LastCommandUnreadableArchive() && !EntryExists(RunState.TargetPrefix + "desc.sdi");
}

}  // namespace

int BarCellsFor(int number, int total) {
    // The bar is computed in x87 extended precision, which needs the 64-bit significand of long
    // double on x86-64: the quotient and the product each rounded to nearest, then the whole
    // part taken. Some exact multiples therefore come out one cell short (5 of 37 gives 4); the
    // bar has always grown that way, so plain double or exact arithmetic would show it otherwise.
    const long double quotient = static_cast<long double>(number) / static_cast<long double>(total);
    const long double product = quotient * static_cast<long double>(BarLength);
    return static_cast<int>(std::floor(product));
}

namespace {

void ListWithoutDescription() {
    Flags.DescriptionFound = false;
    ++Counts.MissingCount;
    WriteNoDescription();
    MarkRecordMissing();
}

}  // namespace

void MissingDescriptionHandler() {
    ListWithoutDescription();
    RunState.HandlerRunning = 0;
    ArmHandler(Handler::DiskError);
    throw DescriptionMissing{};
}

// Pre: the entry has an extraction command (HasExtractionCommand).
void ExtractDescription(int number, EntryDescription& description) {
    const std::string& name = FileTable[number].FileName;
    const std::string command = ExtractionCommand(FileTable[number], UpperAscii(DescriptionName));
    const std::string archive = RunState.SourcePath + "\\" + name;
    if (CommandsRunInProcess()) {
        // The file made and its registration are one step for the ending signals.
        EndingSignalsHeld held;
        // A member that could not be written ends the run under the disk error handler rather
        // than read as an archive without a description.
        CommandRunner(command, HostFailures::Raised, MemberMark::RunFile,
                      EntryRecordsWanted() ? MemberMethod::Named : MemberMethod::Unnamed);
        if (const std::optional<ExtractedFile>& made = LastCommandExtractedFile()) {
            description.own.Made(made->place, made->device, made->inode);
            NoteRecordMethod(made->method);
        }
    } else {
        description.fromProcessor = true;
        if (const std::optional<HostPlace> target = HostPlaceOf(RunState.TargetPath)) {
            description.asExtracted.emplace(target->Inside(UpperAscii(DescriptionName)));
            description.asOpened.emplace(target->Inside(DescriptionName));
        }
        CommandRunner(command, HostFailures::Raised);
    }
    // An archive that could not be read is the source's failure: its entry is listed without a
    // description, the run goes on, and the reason is reported.
    if (const std::optional<UnreadableArchive>& unreadable = LastCommandUnreadableArchive()) {
        const RunReason reason{archive, unreadable->hostPath, "cannot read",
                               std::strerror(unreadable->error)};
        NoteRecordMissingReason(reason.operation + ": " + reason.cause);
        ReportEntryReason(reason);
    }
}

namespace {

// The entry's description from its archive, or the missing sentence.
void ReadDescription(int number, EntryDescription& description) {
    const FileTableEntry& entry = FileTable[number];
    DescriptionName = "file_id.diz";
    // A file that is no archive has no description whatever stands in the target.
    if (!HasExtractionCommand(entry)) {
        ListWithoutDescription();
        ArmHandler(Handler::DiskError);
        return;
    }
    try {
        // After the backups, a file under the description's name is not this entry's: it is
        // left alone, and the entry listed without a description, said so for an archive.
        if (EntryExists(DescriptionPath())) {
            if (entry.FileName.ends_with("ZIP") || entry.FileName.ends_with("ARJ"))
                ReportOtherFile(entry.FileName,
                                "a file the run did not make has the name; left alone");
            MissingDescriptionHandler();
        }
        ExtractDescription(number, description);
        if (TakesDescSdi(description)) {
            DescriptionName = "desc.sdi";
            ExtractDescription(number, description);
        }
        CopyDescription(entry.FileName, description);
    } catch (const DescriptionMissing&) {
        // The entry goes on behind the description step, with the disk handler armed again.
    }
}

}  // namespace

void ProcessEntries() {
    const int total = Counts.FilesToProcess;
    RunFile own;
    StartEntryFeed();
    for (int i = 1; i <= total; ++i) {
        // The held folders' paths and times are looked at once an entry (and again after a
        // processor of its own ran): each entry's first look into a folder comes before anything
        // of it is written there, and all of it is written through the folders' handles.
        const DosMachine::CallScope entryCalls(TheDos());
        Counts.BarCells = BarCellsFor(i, total);
        Counts.FilesRemaining = total - i;
        const FileTableEntry& entry = FileTable[i];
        ShowEntry(entry.FileName, entry.SizeText);
        BeginEntry(i);
        BeginEntryRecord(i);
        if (entry.FileName.ends_with("ZIP")) ++Counts.ZipsProcessed;
        if (entry.FileName.ends_with("ARJ")) ++Counts.ArjsProcessed;
        ShowWorking();
        EntryDescription description{own};
        if (const OlderEntry* older = UnchangedEntry(entry)) {
            KeepOlderDescription(*older);
        } else {
            ReadDescription(i, description);
        }
        EndEntry();
        FinishEntryRecord();
        ShowEntryTotals(Counts.FoundCount, Counts.FilesRemaining, Counts.ZipsProcessed,
                        Counts.ArjsProcessed, Counts.BarCells, Counts.MissingCount);
        // A file the extraction made that was not the one opened (another took the name first).
        description.own.Delete();
        if (description.fromProcessor) RemoveProcessorLeftovers();
    }
}
