#include "catalog/completion.h"

#include <string>

#include "platform/ascii_case.h"
#include "runtime/dos_calls.h"
#include "runtime/run_state.h"
#include "runtime/console_ops.h"
#include "screen/exit_screens.h"
#include "screen/frame.h"
#include "screen/processing_screen.h"
#include "screen/text_form.h"
#include "runtime/command_runner.h"
#include "runtime/path_validation.h"

namespace {

char AnswerKey() {
    return UpperAscii(WaitKey().First);  // a two-character key counts by its first, 0
}

void ClosingScreen() {
    TitleBanner();
    SetPaletteEntry(0, 0);
    SetColour(14, 0);
    MoveCursor(10, 34);
    WriteLine("FINISHED!");
    WriteLine("");
    SetColour(13, 0);
    const int length = static_cast<int>(RunState.TargetPath.size() + RunState.ListName.size());
    PadToColumn(CentreColumn(29, length));
    WriteText("Text file: ");
    SetColour(15, 0);
    WriteText(RunState.ListName);
    SetColour(13, 0);
    WriteText(" written to ");
    SetColour(15, 0);
    WriteLine(UpperAscii(RunState.TargetPath));
}

}  // namespace

void ShowCompletion() {
    ShowFinished();
    CloseAllFiles();
    ValidatePaths();
    MoveCursor(23, 8);
    SetColour(14, 0);
    WriteLine("PRESS V TO VIEW FILE LISTING, P TO PRINT OR ANY OTHER KEY TO QUIT");
    const std::string listing = RunState.TargetPrefix + RunState.ListName;
    switch (AnswerKey()) {
        case 'V':
            ClearScreen();
            SetPaletteEntry(0, 8);
            CommandRunner("list.com " + listing + " >nul");
            break;
        case 'P':
            MoveCursor(24, 33);
            SetColour(27, 0);
            WriteLine("Printing...");
            CommandRunner("type " + listing + " > prn");
            break;
        default:
            break;
    }
    ClosingScreen();
    FinalExit();
}
