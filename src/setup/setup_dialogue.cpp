/*
 * Asks the setup questions and stores the answers in RunState. Each answer is read, checked,
 * stored and then echoed in its final form over what was typed. A path without a drive colon
 * restarts the questions from the first, while an empty source leaves the program. Once a round is
 * complete, ValidatePaths tries the directories.
 */
#include "setup/setup_dialogue.h"

#include <string>

#include "platform/ascii_case.h"
#include "runtime/console_ops.h"
#include "runtime/path_validation.h"
#include "runtime/run_state.h"
#include "screen/exit_screens.h"
#include "setup/input_field.h"

namespace {

constexpr int AnswerColumn = 49;
// The "? " prompt fills columns 49 and 50, so the echo lands exactly on the typed text.
constexpr int EchoColumn = 51;

void DrawQuestions() {
    SetPaletteEntry(0, 1);
    SetColour(11, 0);
    MoveCursor(10, 2);
    // The 29 blanks clear columns 48 to 76, where an answer from an abandoned round may still
    // stand.
    WriteText("Source drive and path (example C:\\DOWNLOADS) :" + std::string(29, ' '));
    MoveCursor(11, 2);
    WriteText("Target drive and path or press ENTER if same :" + std::string(29, ' '));
    MoveCursor(13, 2);
    WriteText("Enter the file name for the list you wish to");
    // Starting further left for a longer name keeps the end fixed: the name always ends in column
    // 45 and " : " in column 48, just before the answer column.
    MoveCursor(14, 16 - static_cast<int>(RunState.ListName.size()));
    WriteText(" create or press ENTER to use ");
    SetColour(15, 0);
    WriteText(RunState.ListName);
    SetColour(11, 0);
    WriteText(" : ");
    MoveCursor(16, 7);
    WriteText("List all files regardless of type? (Y/n): ");
    MoveCursor(18, 2);
    WriteText("Include a header at the top of the list (Y/n): ");
}

std::string AskField(int row) {
    MoveCursor(row, AnswerColumn);
    SetColour(11, 0);
    return InputField();
}

std::string AskYesNo(int row) {
    MoveCursor(row, AnswerColumn);
    SetColour(11, 0);
    WriteText("? ");
    return ReadYesNo();
}

void Echo(int row, const std::string& text) {
    MoveCursor(row, EchoColumn);
    SetColour(15, 0);
    WriteLine(text);
}

bool HasDriveColon(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

void RemoveOneTrailingBackslash(std::string& path) {
    if (!path.empty() && path.back() == '\\') path.pop_back();
}

// One run of the questions; false when a path without a drive colon asks for a start over.
bool AskQuestions() {
    DrawQuestions();

    const std::string source = AskField(10);
    if (source.empty()) AbortedExit();
    if (!HasDriveColon(source)) return false;
    RunState.SourcePath = source;
    Echo(10, UpperAscii(source));

    const std::string target = AskField(11);
    if (target.empty()) {
        // An empty target means the source directory; the copy is taken before trimming, so both
        // paths go through the same steps below.
        RunState.TargetPath = RunState.SourcePath;
    } else {
        if (!HasDriveColon(target)) return false;
        RunState.TargetPath = target;
    }
    RemoveOneTrailingBackslash(RunState.SourcePath);
    RemoveOneTrailingBackslash(RunState.TargetPath);
    if (RunState.TargetPath.size() < 3) RunState.TargetPath += '\\';
    Echo(11, UpperAscii(RunState.TargetPath));

    const std::string listName = AskField(14);
    // Only names of 1 to 11 characters are taken over; otherwise the former name stays, and the
    // echo shows which one holds.
    if (!listName.empty() && listName.size() < 12) RunState.ListName = UpperAscii(listName);
    if (RunState.SourcePath.size() < 3) RunState.SourcePath += '\\';
    Echo(14, RunState.ListName);

    const std::string allFiles = AskYesNo(16);
    Echo(16, allFiles);
    // The question asks for all files but the field means the opposite, so N sets it to 1.
    RunState.ArchivesOnly = allFiles == "N" ? 1 : 0;

    const std::string header = AskYesNo(18);
    Echo(18, header);
    RunState.IncludeHeader = header == "Y" ? 1 : 0;
    return true;
}

}  // namespace

std::string ReadYesNo() {
    for (;;) {
        const Key key = WaitKey();
        if (key.IsExtended()) continue;  // function and cursor keys are taken and dropped
        const char c = UpperAscii(key.First);
        if (c == 'Y' || c == EnterKey) return "Y";
        if (c == 'N') return "N";
    }
}

void SetupDialogue() {
    // A new round overwrites whatever the abandoned one had already stored in the source path.
    while (!AskQuestions()) {}
    ValidatePaths();
}
