#include "screen/exit_screens.h"

#include <algorithm>
#include <string>

#include "platform/ascii_case.h"
#include "runtime/console_ops.h"
#include "runtime/dos_calls.h"
#include "runtime/error_dispatch.h"
#include "runtime/path_validation.h"
#include "runtime/run_report.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "screen/frame.h"
#include "screen/text_form.h"

namespace {

// A very long path would centre left of column 1, which the console refuses; such a line
// starts in column 1 instead, so that the screen always appears.
void MoveToCentred(int row, int k, const std::string& text) {
    MoveCursor(row, std::max(1, CentreColumn(k, static_cast<int>(text.size()))));
}

}  // namespace

void FinalExit() {
    MoveCursor(24, 1);
    SetColour(7, 0);
    throw EndProgram{};
}

void OrderlyExit() {
    SetColour(7, 0);
    SetPaletteEntry(0, 0);
    ValidatePaths();
    CloseAllFiles();
    throw EndProgram{};
}

void AbortedExit() {
    NoteOutcome(RunOutcome::Stopped);
    TitleBanner();
    SetColour(30, 0);
    MoveCursor(11, 22);
    WriteLine("         Program aborted!");
    SetPaletteEntry(0, 0);
    CloseAllFiles();
    FinalExit();
}

void UserAbortScreen() {
    NoteOutcome(RunOutcome::Stopped);
    CloseAllFiles();
    SetPaletteEntry(0, 0);
    TitleBanner();
    SetColour(30, 0);
    MoveCursor(12, 22);
    WriteLine("OPERATION INCOMPLETE.   USER ABORTED!");
    MoveCursor(14, 27);
    WriteLine("Partial Listing Created.");
    // The description file being read left the target as it was opened: the entry loop reads it
    // through the open file, and a file of its name now is not the run's to delete.
    ValidatePaths();
    FinalExit();
}

void DiskErrorScreen() {
    NoteOutcome(RunOutcome::DiskError);
    ReportEndReason(ReasonOfLastFailure());  // the screen says "Cannot write to" for every cause
    CloseAllFilesAfterDiskError();
    TitleBanner();
    SetPaletteEntry(0, 0);
    SetColour(12, 0);
    DrawBoxAt(11, 16, 46, 6);
    SetColour(31, 12);
    MoveCursor(12, 25);
    WriteLine(" ABORTED DUE TO A DISK ERROR ");
    SetColour(14, 0);
    MoveToCentred(14, 31, RunState.TargetPath);
    WriteText("Cannot write to ");
    SetColour(15, 0);
    WriteLine(UpperAscii(RunState.TargetPath));
    SetColour(10, 0);
    MoveCursor(16, 18);
    WriteLine("Check for write-protect or other I/O problem");
    MoveCursor(17, 18);
    WriteLine("or run again with a different target path.");
    MoveCursor(24, 1);
    SetColour(7, 0);
    CloseAllFilesAfterDiskError();
    throw EndProgram{};
}

void DiskErrorHandler() { DiskErrorScreen(); }

void NoFilesScreen() {
    NoteOutcome(RunOutcome::NothingToList);
    TitleBanner();
    MoveToCentred(14, 23, RunState.SourcePath);
    SetColour(12, 0);
    WriteText("There are no files in directory: ");
    SetColour(15, 0);
    WriteLine(UpperAscii(RunState.SourcePath));
    OrderlyExit();
}

void NoArchivesScreen() {
    NoteOutcome(RunOutcome::NothingToList);
    TitleBanner();
    SetColour(30, 0);
    MoveCursor(14, 13);
    WriteLine("No .ZIP or .ARJ archives found in the source directory!");
    OrderlyExit();
}
