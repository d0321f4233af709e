#include "catalog/completion.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii_case.h"
#include "runtime/command_runner.h"
#include "runtime/console_ops.h"
#include "runtime/dos_calls.h"
#include "runtime/path_validation.h"
#include "runtime/run_state.h"
#include "screen/exit_screens.h"
#include "screen/frame.h"
#include "screen/processing_screen.h"
#include "screen/text_form.h"

namespace {

char AnswerKey() {
    return UpperAscii(WaitKey().First);  // a two-character key counts by its first, 0
}

constexpr std::size_t RowWidth = 80;

// The lines a command wrote on the console, each as one row can show it: control characters
// other than the line ends become blanks, and empty lines go.
std::vector<std::string> MessageLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    auto finish = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) lines.push_back(line.substr(0, RowWidth));
        line.clear();
    };
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            finish();
        } else {
            line += static_cast<unsigned char>(c) < 32 ? ' ' : c;
        }
    }
    finish();
    return lines;
}

// A print that failed says so on the closing screen, where it stays after the program ends: the
// processor's message would otherwise be drawn over by the closing screen at once. Printing that
// worked writes nothing on the console, and the closing screen stays as it is.
void ShowPrintFailure(std::string_view consoleText) {
    constexpr int FirstRow = 15;
    constexpr int LastRow = 22;
    int row = FirstRow;
    SetColour(12, 0);
    for (const std::string& line : MessageLines(consoleText)) {
        if (row > LastRow) break;
        MoveCursor(row++, std::max(1, CentreColumn(41, static_cast<int>(line.size()))));
        WriteText(line);
    }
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

void CloseCompletedListing() {
    ShowFinished();
    CloseAllFiles();
    ValidatePaths();
}

void ShowCompletion() {
    CloseCompletedListing();
    MoveCursor(23, 8);
    SetColour(14, 0);
    WriteLine("PRESS V TO VIEW FILE LISTING, P TO PRINT OR ANY OTHER KEY TO QUIT");
    const std::string listing = RunState.TargetPrefix + RunState.ListName;
    std::string printMessages;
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
            printMessages = LastCommandConsoleText();
            break;
        default: break;
    }
    ClosingScreen();
    if (!printMessages.empty()) ShowPrintFailure(printMessages);
    FinalExit();
}
