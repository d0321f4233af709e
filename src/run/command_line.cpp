#include "run/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "platform/posix/write_all.h"
#include "run/catalog_options.h"
#include "run/program_commands.h"
#include "runtime/product_texts.h"
#include "runtime/run_control.h"
#include "runtime/run_report.h"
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

// The environment variables of the interactive program that the command line has no option
// for; the settings that are options too follow them, from the option table.
constexpr std::array<std::string_view, 2> EnvironmentOnlyLines = {
    " TAVORIN_DRIVE_<L>=DIR  drive L: is the host directory DIR (C: is / unless set)",
    " TAVORIN_PRN=COMMAND    P pipes the listing to COMMAND, as UTF-8 (default lpr)",
};
constexpr std::array<std::string_view, 4> CommandProcessorLines = {
    " COMSPEC=PROGRAM        runs commands as PROGRAM /C, not the built-in processor",
    "                        (drive L:'s directory goes in TAVORIN_CWD_<L>=\\DIR,",
    "                        the folders the run holds in TAVORIN_HELD);",
    "                        Ctrl-C ends the run once the command has ended",
};

std::string CommandLines() {
    std::string text = "Commands:\n\n";
    for (const ProgramCommand& row : ProgramCommands()) {
        std::string line = " tavorin " + std::string(row.Word);
        line.resize(std::max<std::size_t>(line.size() + 1, 20), ' ');
        text += line + std::string(row.Summary) + "\n";
    }
    return text + "\n";
}

std::string SettingLines() {
    std::string text = "Settings (environment variables):\n\n" + AsLines(EnvironmentOnlyLines);
    for (const std::string& line : SettingHelpLines()) text += line + "\n";
    return text + AsLines(CommandProcessorLines) + "\n";
}

// Conventions of Linux terminals rather than settings of the program: no catalog option.
constexpr std::array<std::string_view, 9> TerminalConventionLines = {
    "Terminal conventions (no settings of tavorin's, so no catalog options):",
    "",
    " NO_COLOR=ANY           the screens without colour: bright text bold, a",
    "                        background brighter than its text in reverse video",
    " TERM=dumb              or no cursor addressing (terminfo cup): refused with",
    "                        status 8 before anything is drawn; see tavorin catalog",
    " LC_ALL, LC_CTYPE, LANG a locale that is not UTF-8 gets the screens in its own",
    "                        character set, + - = | # for the box and bar characters",
    "",
};

std::string ExitStatusLines() {
    std::string text = "Exit statuses:\n\n";
    std::vector<RunOutcome> outcomes;
    for (int i = 0; i <= static_cast<int>(RunOutcome::NoTerminal); ++i)
        outcomes.push_back(static_cast<RunOutcome>(i));
    std::ranges::sort(outcomes, {}, ExitStatusOf);
    for (const RunOutcome outcome : outcomes) {
        std::string line = " " + std::to_string(ExitStatusOf(outcome));
        line.resize(8, ' ');
        std::string description = OutcomeDescription(outcome);
        for (std::size_t at = description.find('\n'); at != std::string::npos;
             at = description.find('\n', at + 1))
            description.insert(at + 1, 8, ' ');
        text += line + description + "\n";
    }
    return text + " 128+N  ended by signal N (130 for SIGINT, 143 for SIGTERM)\n";
}

}  // namespace

bool PrintText(const std::string& text) {
    const int error = WriteAll(ProcessFileSystem(), STDOUT_FILENO, text);
    if (error == 0) return true;
    const std::string message = "tavorin: write error: " + std::string(std::strerror(error)) + "\n";
    [[maybe_unused]] const int ignored = WriteAll(ProcessFileSystem(), STDERR_FILENO, message);
    return false;
}

void SetCommandTail(std::string commandTail) { ProgramStart.CommandTail = std::move(commandTail); }

void ParseCommandLine() {
    if (ProgramStart.CommandTail.find('/') != std::string::npos) HelpScreen();
}

bool TailAsksForHelp() { return ProgramStart.CommandTail.find('/') != std::string::npos; }

int HelpCommand(std::span<char* const>) {
    const bool written = PrintText(HelpText() + CommandLines() + SettingLines() +
                                   AsLines(TerminalConventionLines) + ExitStatusLines());
    return written ? 0 : ExitStatusOf(RunOutcome::RunTimeError);
}

int VersionCommand(std::span<char* const>) {
    return PrintText("tavorin " TAVORIN_VERSION "\n") ? 0 : ExitStatusOf(RunOutcome::RunTimeError);
}

int PrintHelpText() { return PrintText(HelpText()) ? 0 : ExitStatusOf(RunOutcome::RunTimeError); }

void HelpScreen() {
    // Printed below whatever the console showed, as plain lines in every mode.
    if (!PrintText(HelpText())) NoteOutcome(RunOutcome::RunTimeError);
    throw EndProgram{};
}
