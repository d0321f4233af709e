#include "catalog/entry_loop.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "catalog/entry_feed.h"
#include "catalog/listing_writer.h"
#include "catalog/text_line_reader.h"
#include "platform/posix/signal_cleanup.h"
#include "runtime/command_runner.h"
#include "runtime/console_ops.h"
#include "runtime/dos_calls.h"
#include "runtime/error_dispatch.h"
#include "runtime/file_table.h"
#include "runtime/host_lookups.h"
#include "runtime/run_control.h"
#include "runtime/run_report.h"
#include "runtime/run_state.h"
#include "screen/exit_screens.h"
#include "screen/processing_screen.h"

namespace {

std::string DescriptionPath() { return RunState.TargetPrefix + "file_id.diz"; }

// A description file still in the target (one that could not be opened, one in another letter
// case beside the one deleted) would be taken for the next entry's own. After the backups any
// such file is the run's leftover, so it goes; one that cannot be deleted ends the run under
// the disk error handler. Every delete removes one entry, so the case variants run out.
void ClearDescriptionFile() {
    while (EntryExists(DescriptionPath())) DeleteFile(DescriptionPath());
}

// The description file must not outlive a run that a signal ends, as it does not outlive one that
// the user ends with ESC. It is registered for the whole loop, before any tool runs, under the
// name the extraction gives it, so that it is never there unregistered, and under the name the
// listing opens it by, which a processor of its own (COMSPEC) may have used. Neither name is
// anyone else's: after the backups, a description file in the target is the run's.
class DescriptionRemoval {
public:
    explicit DescriptionRemoval(const std::string& targetHostPath)
        : asExtracted_(targetHostPath + "/FILE_ID.DIZ"),
          asOpened_(targetHostPath + "/file_id.diz") {}

private:
    RemoveOnSignal asExtracted_;
    RemoveOnSignal asOpened_;
};

// Only a description file that is not there is missing, or a directory in its place, which holds
// no description. A file that is there but cannot be opened (access refused, a read error) would
// be listed as missing although the archive holds it: that ends the run under the disk error
// handler, as a failure to read it does.
void OpenDescription() {
    ArmHandler(Handler::MissingDescription);
    const ErrorCode opened = OpenForInputOrError(FileNumber::Description, DescriptionPath());
    if (opened == ErrorCode::None) return;
    // A look-up that fails here ends the run as a disk error: it tells nothing of a description.
    ArmHandler(Handler::DiskError);
    const bool missing =
        opened == ErrorCode::FileNotFound || opened == ErrorCode::PathNotFound ||
        (opened == ErrorCode::PathFileAccessError && IsDirectory(DescriptionPath()));
    if (missing) ArmHandler(Handler::MissingDescription);
    RaiseError(opened, "Open");
}

void CopyDescription() {
    Flags.DescriptionFound = true;
    OpenDescription();
    ++Counts.FoundCount;
    ArmHandler(Handler::DiskError);
    while (!NoFurtherData(FileNumber::Description)) {
        const std::string line =
            ReadTextLine(FileNumber::Description, ProgramStart.LineFeedEndsDescriptionLine);
        if (EscPressed()) UserAbortScreen();
        WriteDescriptionLine(line);
        AddRecordLine(line);
    }
    CloseFile(FileNumber::Description);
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

void MissingDescriptionHandler() {
    Flags.DescriptionFound = false;
    ++Counts.MissingCount;
    WriteNoDescription();
    MarkRecordMissing();
    RunState.HandlerRunning = 0;
    ArmHandler(Handler::DiskError);
    throw DescriptionMissing{};
}

void ExtractDescription(int number) {
    const std::string& name = FileTable[number].FileName;
    const std::string archive = RunState.SourcePath + "\\" + name;
    // A member that could not be written ends the run under the disk error handler rather than
    // read as an archive without a description. An archive that could not be read is the
    // source's failure: its entry is listed without a description, the run goes on, and the
    // reason is reported.
    if (name.ends_with("ZIP"))
        CommandRunner("pkunzip " + archive + " FILE_ID.DIZ " + RunState.TargetPath + " >nul ",
                      HostFailures::Raised);
    else if (name.ends_with("ARJ"))
        CommandRunner("ARJ e -y " + archive + " FILE_ID.DIZ " + RunState.TargetPath + " >nul",
                      HostFailures::Raised);
    else
        return;
    if (const std::optional<UnreadableArchive>& unreadable = LastCommandUnreadableArchive()) {
        const RunReason reason{archive, unreadable->hostPath, "cannot read",
                               std::strerror(unreadable->error)};
        NoteRecordMissingReason(reason.operation + ": " + reason.cause);
        ReportEntryReason(reason);
    }
}

void ProcessEntries() {
    const int total = Counts.FilesToProcess;
    std::optional<DescriptionRemoval> removal;
    if (const std::optional<std::string> target = HostPathOf(RunState.TargetPath))
        removal.emplace(*target);
    StartEntryFeed();
    for (int i = 1; i <= total; ++i) {
        Counts.BarCells = BarCellsFor(i, total);
        Counts.FilesRemaining = total - i;
        const FileTableEntry& entry = FileTable[i];
        ShowEntry(entry.FileName, entry.SizeText);
        BeginEntry(i);
        BeginEntryRecord(i);
        if (entry.FileName.ends_with("ZIP")) ++Counts.ZipsProcessed;
        if (entry.FileName.ends_with("ARJ")) ++Counts.ArjsProcessed;
        ShowWorking();
        ClearDescriptionFile();
        ExtractDescription(i);
        try {
            CopyDescription();
        } catch (const DescriptionMissing&) {
            // The entry goes on behind the description step, with the disk handler armed again.
        }
        EndEntry();
        FinishEntryRecord();
        ShowEntryTotals(Counts.FoundCount, Counts.FilesRemaining, Counts.ZipsProcessed,
                        Counts.ArjsProcessed, Counts.BarCells, Counts.MissingCount);
        if (Flags.DescriptionFound) DeleteFile(DescriptionPath());
    }
}
