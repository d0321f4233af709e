/*
 * Checks the source and target by actually entering them, and handles the failure. ValidatePaths
 * arms the path handler before the first directory change, so a failure in any of the three leads
 * there. The handler shows the refused paths, waits for a key and then restarts the run.
 */
#include "setup/path_validation.h"

#include <string>

#include "platform/ascii_case.h"
#include "run/dos_calls.h"
#include "run/error_dispatch.h"
#include "run/run_sequence.h"
#include "run/run_state.h"
#include "screen/console_ops.h"
#include "screen/frame.h"

void ValidatePaths() {
    ArmHandler(Handler::PathError);
    ChangeDirectory(RunState.SourcePath);
    ChangeDirectory(RunState.TargetPath);
    const std::string& start = RunState.StartDirectory;
    ChangeDirectory(start.size() > 3 ? std::string_view(start).substr(0, start.size() - 1)
                                     : std::string_view(start));
}

void PathErrorHandler() {
    InvalidPathScreen();
    Restart();
}

namespace {

void ShowPath(int row, const char* label, const std::string& path) {
    MoveCursor(row, 25);
    SetColour(10, 0);
    WriteText(label);
    SetColour(15, 0);
    WriteLine(UpperAscii(path) + "\\");
}

}  // namespace

void InvalidPathScreen() {
    TitleBanner();
    ShowPath(10, "Source : ", RunState.SourcePath);
    ShowPath(11, "Target : ", RunState.TargetPath);
    MoveCursor(13, 18);
    SetColour(30, 0);
    WriteLine("Invalid source or target directory path.");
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
