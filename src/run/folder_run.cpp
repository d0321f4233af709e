#include "run/folder_run.h"

#include <cstdlib>
#include <filesystem>

#include "catalog/catalogue.h"
#include "platform/ascii_case.h"
#include "platform/console/console.h"
#include "platform/console/pipe_display.h"
#include "platform/console/pipe_keyboard.h"
#include "platform/posix/posix_file_system.h"
#include "run/progress_line.h"
#include "run/catalogue_index.h"
#include "run/run_sequence.h"
#include "run/start_directory.h"
#include "runtime/active_console.h"
#include "runtime/dos_services.h"
#include "runtime/file_table.h"
#include "runtime/path_validation.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"

namespace {

// Where the interactive program shows the invalid-path screen and waits for the questions to be
// answered again, the command line has nobody to ask: the run ends refused.
[[noreturn]] void RefusedPathHandler() {
    NoteOutcome(RunOutcome::Refused);
    ReportEndReason(ReasonOfLastFailure());
    throw EndProgram{};
}

bool SameFolder(const std::string& first, const std::string& second) {
    std::error_code error;
    return std::filesystem::equivalent(first, second, error);
}

std::string DriveVariable(char drive) { return std::string("TAVORIN_DRIVE_") + drive; }

// The drives as the dialogue's answers name them, normalised as the dialogue normalises them.
void MapDrives(const FolderAnswers& answers) {
    ::setenv(DriveVariable(SourceDrive).c_str(), answers.Source.c_str(), 1);
    RunState.SourcePath = std::string(1, SourceDrive) + ":\\";
    if (SameFolder(answers.Source, answers.Target)) {
        RunState.TargetPath = RunState.SourcePath;
    } else {
        ::setenv(DriveVariable(TargetDrive).c_str(), answers.Target.c_str(), 1);
        RunState.TargetPath = std::string(1, TargetDrive) + ":\\";
    }
}

}  // namespace

FolderResult CatalogueFolder(const FolderAnswers& answers, ProgressSink* progress,
                             HostFileSystem& files) {
    ResetRunReport();
    ResetRunState();
    MapDrives(answers);

    DosMachine dos(files, ProcessEnvironment());
    DosBinding dosBinding(dos);
    ProgressDisplay display(progress);
    StringKeyboard noKeys("");
    Console console(display, noKeys);
    ConsoleBinding consoleBinding(console, false);

    InstallHandlerBodies(RefusedPathHandler);
    RunState.StartDirectory = DiscoverStartDirectory();
    SetDefaults();
    RunState.ListName = UpperAscii(answers.ListName);
    RunState.ArchivesOnly = answers.ArchivesOnly ? 1 : 0;
    RunState.IncludeHeader = answers.IncludeHeader ? 1 : 0;
    try {
        ValidatePaths();
        const FolderIndexing indexing(false);
        CatalogueListing();
    } catch (const EndProgram&) {}
    console.Finish();

    FolderResult result;
    result.Report = TheRunReport();
    result.Entries = Counts.FoundCount + Counts.MissingCount;  // the entries finished
    result.Found = Counts.FoundCount;
    result.Missing = Counts.MissingCount;
    result.Kept = Counts.KeptCount;
    return result;
}
