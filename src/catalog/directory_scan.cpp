#include "catalog/directory_scan.h"

#include <optional>
#include <string>

#include "catalog/archive_kinds.h"
#include "catalog/dir_output.h"
#include "catalog/listing_writer.h"
#include "catalog/text_line_reader.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos_path.h"
#include "platform/posix/signal_cleanup.h"
#include "runtime/command_runner.h"
#include "runtime/console_ops.h"
#include "runtime/dos_calls.h"
#include "runtime/error_dispatch.h"
#include "runtime/file_table.h"
#include "runtime/host_lookups.h"
#include "runtime/run_file.h"
#include "runtime/run_state.h"
#include "screen/exit_screens.h"
#include "screen/frame.h"
#include "screen/processing_screen.h"

namespace {

// The characters of 1-based columns first to last that the line has.
std::string Columns(const std::string& line, std::size_t first, std::size_t last) {
    if (line.size() < first) return {};
    return line.substr(first - 1, last - first + 1);
}

bool IsBlankOrNul(char c) { return c == ' ' || c == '\0'; }

void FillEntry(FileTableEntry& entry, const std::string& line, const std::string& extension) {
    entry.DateText = Columns(line, 27, 36);
    std::string size = Columns(line, 18, 26);
    std::size_t start = 0;
    while (start < size.size() && IsBlankOrNul(size[start])) ++start;
    entry.SizeText = size.substr(start);
    std::string base = Columns(line, 1, 8);
    while (!base.empty() && IsBlankOrNul(base.back())) base.pop_back();
    entry.FileName = base + extension;
}

// The DOS name the line gives: "README" for "README" with a blank extension.
std::string LineDosName(const std::string& line) {
    std::string base = Columns(line, 1, 8);
    while (!base.empty() && IsBlankOrNul(base.back())) base.pop_back();
    std::string extension = Columns(line, 10, 12);
    while (!extension.empty() && extension.back() == ' ') extension.pop_back();
    return extension.empty() ? base : base + "." + extension;
}

// The listing, or its backup from the run before, in a target that is the source itself: no
// file of the collection, though the directory command lists it there.
bool NamesOwnListing(const std::string& line) {
    const std::string& list = RunState.ListName;
    const std::string name = LineDosName(line);
    const bool named = EqualIgnoringCase(name, DosNameForm(list)) ||
                       (list.size() >= 3 && EqualIgnoringCase(name, DosNameForm(BackupName(list))));
    return named && SameHostDirectory(RunState.SourcePath, RunState.TargetPath);
}

}  // namespace

bool ExamineLine(const std::string& line) {
    if (line.empty() || line[0] == ' ') return false;
    if (line.compare(0, 7, "DIRTEMP") == 0) return false;
    if (NamesOwnListing(line)) return false;
    const std::string extension = "." + Columns(line, 10, 12);
    const bool named = extension == ".ZIP" || extension == ".ARJ";
    const std::string format =
        ProgramStart.AllFormats
            ? ContentFormat(RunState.SourcePath + "\\" + LineDosName(line), !named)
            : "";
    if (RunState.ArchivesOnly == 1 && !named && format.empty()) return false;

    if (extension == ".ARJ") ++Counts.ArjCount;
    if (extension == ".ZIP") ++Counts.ZipCount;
    if (!named && !format.empty()) ++Counts.OtherArchiveCount;
    ++Counts.FilesToProcess;
    if (Counts.FilesToProcess == 1) {
        TitleBanner();
        ProcessingScreen();
        ShowPaths();
        if (ProgramStart.AllFormats) ShowOtherArchivesLabel();
    }
    FileTableEntry& entry = FileTable.Add();
    FillEntry(entry, line, extension);
    entry.Format = format;
    ShowScanCounts(Counts.FilesToProcess, Counts.ZipCount, Counts.ArjCount);
    if (ProgramStart.AllFormats) ShowOtherArchives(Counts.OtherArchiveCount);
    return true;
}

namespace {

// A directory listing that is not there was not made: the reason is why the command could not
// make it, when it knows.
void OpenDirectoryListing() {
    const std::string dirtemp = RunState.TargetPrefix + "dirtemp";
    const DosError made = LastCommandHostFailure();
    if (made.code != ErrorCode::None && made.host.error != 0 && !EntryExists(dirtemp))
        RaiseFailure({made.code, "Open", dirtemp, "cannot create", made.host, {}});
    OpenForInput(FileNumber::DirectoryListing, dirtemp);
}

}  // namespace

void ScanDirectory() {
    ShowScanNotice();
    const std::string& target = RunState.TargetPath;
    RunState.TargetPrefix = target.size() > 3 ? target + "\\" : target;
    // DIRTEMP is the run's from the moment the directory command makes it until it is deleted:
    // every ending meanwhile (ESC, an error, a restart, a signal) takes it along, as it takes the
    // description file. It is expected before it is made, under the name the command's redirect
    // gives it, so that it is never there unregistered, and known by what it is once open.
    RunFile dirtemp;
    const std::optional<HostPlace> place = HostPlaceForNewFile(RunState.TargetPrefix + "dirtemp");
    if (place) dirtemp.Expect(*place);
    CommandRunner("dir /a:-d /on " + RunState.SourcePath + " > " + RunState.TargetPrefix +
                  "dirtemp");

    ArmHandler(Handler::DiskError);
    OpenDirectoryListing();
    if (place) {
        const HostStat listed = OpenFileStat(FileNumber::DirectoryListing);
        dirtemp.Made(*place, listed.device, listed.inode);
    }
    Counts.FilesToProcess = 0;
    Counts.ZipCount = 0;
    Counts.ArjCount = 0;
    Counts.OtherArchiveCount = 0;
    std::string lineBefore;
    std::string line;
    for (;;) {
        if (EscPressed()) AbortedExit();
        ReadTextLineInto(line, FileNumber::DirectoryListing);
        if (NoFurtherData(FileNumber::DirectoryListing)) break;  // the last line is never an entry
        ExamineLine(line);
        std::swap(lineBefore, line);  // each keeps its room for the lines to come
    }
    CloseFile(FileNumber::DirectoryListing);
    if (dirtemp.Known()) {
        dirtemp.Delete();
    } else {
        DeleteFile(RunState.TargetPrefix + "dirtemp");
    }
    // A listing cut short would leave entries out of the catalogue without a word.
    if (!EndsCompleteDirOutput(lineBefore, line)) RaiseError(ErrorCode::DeviceIoError, "Input");

    if (Counts.FilesToProcess == 0 && RunState.ArchivesOnly == 1) NoArchivesScreen();
    if (Counts.FilesToProcess == 0) NoFilesScreen();
}
