#include "run/command_line.h"

#include <unistd.h>

#include <array>
#include <string_view>

#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "runtime/product_texts.h"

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

// The help text, each line ended by a line feed.
std::string HelpText() {
    std::string text = FirstHelpLine() + "\n";
    for (std::string_view line : FurtherHelpLines) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace

void SetCommandTail(std::string commandTail) { ProgramStart.CommandTail = std::move(commandTail); }

void ParseCommandLine() {
    if (ProgramStart.CommandTail.find('/') != std::string::npos) HelpScreen();
}

void HelpScreen() {
    // Printed below whatever the console showed, as plain lines in every mode.
    const std::string text = HelpText();
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    throw EndProgram{};
}
