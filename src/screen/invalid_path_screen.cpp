#include "screen/invalid_path_screen.h"

#include <string>

#include "platform/ascii_case.h"
#include "runtime/console_ops.h"
#include "runtime/run_state.h"
#include "screen/frame.h"

namespace {

void ShowPath(int row, const char* label, const std::string& path) {
    MoveCursor(row, 25);
    SetColour(10, 0);
    WriteText(label);
    SetColour(15, 0);
    WriteLine(UpperAscii(path) + "\\");
}

}  // namespace

void PathErrorHandler() {
    InvalidPathScreen();
    Restart();
}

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
