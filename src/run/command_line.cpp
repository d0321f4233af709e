#include "run/command_line.h"

#include <unistd.h>

#include <array>
#include <span>
#include <sstream>
#include <string_view>

#include "platform/posix/posix_file_system.h"
#include "platform/posix/write_all.h"
#include "runtime/product_texts.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"

namespace {

std::string FirstHelpLine() {
    std::string line = "      " + std::string(ProductTitle);
    line.resize(42, ' ');  // the credit starts in column 43
    return line + std::string(CreditLine);
}

constexpr std::array<std::string_view, 15> FurtherHelpLines = {
    "",
    "This program extracts the FILE_ID.DIZ from .ZIP and .ARJ files and assembles",
    "a text file list of those files along with their date, size and description",
    "if one was found within the compressed archive.",
    "",
    "The text file that is created is useful for cataloging large numbers of files",
    "for importation into a BBS file database, CD-ROM door program, or just to ",
    "have a listing of your collections.",
    "",
    "Command-line options:",
    "",
    " TAVORIN",
    "",
    " /?    This help screen. (any key preceded by the / will work)",
    "",
};

std::string AsLines(std::span<const std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// The help text, each line ended by a line feed.
std::string HelpText() { return FirstHelpLine() + "\n" + AsLines(FurtherHelpLines); }

// The environment variables a Linux user sets, after the help text of --help.
constexpr std::array<std::string_view, 10> SettingsLines = {
    "Settings (environment variables):",
    "",
    " TAVORIN_DRIVE_<L>=DIR  drive L: is the host directory DIR (C: is / unless set)",
    " TAVORIN_PRN=COMMAND    P pipes the listing to COMMAND, as UTF-8 (default lpr)",
    " TAVORIN_NAMES=host     the listing names files by their host names",
    " TAVORIN_LINE_ENDS=lf   a lone line feed ends a description line too",
    " TAVORIN_DATABASE=FILE  keeps each folder's entries in the SQLite database FILE",
    " TAVORIN_HTML=DIR       writes a web index of the database's folders into DIR",
    " COMSPEC=PROGRAM        runs commands as PROGRAM /C, not the built-in processor",
    "                        (drive L:'s directory goes in TAVORIN_CWD_<L>=\\DIR)",
};

bool TailHasArgument(std::string_view argument) {
    std::istringstream words(ProgramStart.CommandTail);
    for (std::string word; words >> word;)
        if (word == argument) return true;
    return false;
}

// All of the text, or as much as standard output takes: nobody is left to tell of a failure.
void PrintText(const std::string& text) {
    [[maybe_unused]] const int error = WriteAll(ProcessFileSystem(), STDOUT_FILENO, text);
}

}  // namespace

void SetCommandTail(std::string commandTail) { ProgramStart.CommandTail = std::move(commandTail); }

void ParseCommandLine() {
    if (ProgramStart.CommandTail.find('/') != std::string::npos) HelpScreen();
}

bool AnswerCommandLine() {
    // A "/" keeps the help text as it always was, whatever else the tail holds.
    if (ProgramStart.CommandTail.find('/') != std::string::npos) {
        PrintText(HelpText());
    } else if (TailHasArgument("--help")) {
        PrintText(HelpText() + AsLines(SettingsLines));
    } else if (TailHasArgument("--version")) {
        PrintText("tavorin " TAVORIN_VERSION "\n");
    } else {
        return false;
    }
    return true;
}

void HelpScreen() {
    // Printed below whatever the console showed, as plain lines in every mode.
    PrintText(HelpText());
    throw EndProgram{};
}
