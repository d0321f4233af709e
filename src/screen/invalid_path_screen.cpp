#include "screen/invalid_path_screen.h"

#include <algorithm>
#include <string>

#include "platform/ascii_case.h"
#include "runtime/console_ops.h"
#include "runtime/error_dispatch.h"
#include "runtime/list_name.h"
#include "runtime/run_report.h"
#include "runtime/run_state.h"
#include "screen/frame.h"
#include "screen/text_form.h"

namespace {

void ShowPath(int row, const char* label, const std::string& path) {
    MoveCursor(row, 25);
    SetColour(10, 0);
    WriteText(label);
    SetColour(15, 0);
    WriteLine(UpperAscii(path) + "\\");
}

// Validation refuses a list name before it enters a directory, so a name the run cannot use is
// what was wrong: the screen names it and says why, in place of the paths' message.
void ShowListNameRefusal(const std::string& refusal) {
    MoveCursor(12, 25);
    SetColour(10, 0);
    WriteText("List   : ");
    SetColour(15, 0);
    WriteLine(RunState.ListName);
    MoveCursor(13, 25);
    SetColour(30, 0);
    WriteLine("Invalid file name for the list.");
    MoveCursor(15, std::max(1, CentreColumn(41, static_cast<int>(refusal.size()))));
    SetColour(11, 0);
    WriteLine(refusal);
}

}  // namespace

void PathErrorHandler() {
    InvalidPathScreen();
    Restart();
}

void InvalidPathScreen() {
    NoteOutcome(RunOutcome::Refused);
    ReportEndReason(ReasonOfLastFailure());
    TitleBanner();
    ShowPath(10, "Source : ", RunState.SourcePath);
    ShowPath(11, "Target : ", RunState.TargetPath);
    const std::string refusal = ListNameRefusal(RunState.ListName);
    if (refusal.empty()) {
        MoveCursor(13, 18);
        SetColour(30, 0);
        WriteLine("Invalid source or target directory path.");
    } else {
        ShowListNameRefusal(refusal);
    }
    SetColour(11, 0);
    RunState.SourcePath.clear();
    RunState.TargetPath.clear();
    PressAnyKey();
}

void PressAnyKey() {
    MoveCursor(23, 27);
    SetColour(15, 1);
    WriteLine("PRESS ANY KEY TO CONTINUE");
    WaitKey();  // any key at all, two-character keys included
}
