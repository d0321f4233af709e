// The display and keyboard of this process, chosen by what its standard input and output are:
// a terminal, or a pipe or file.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/console/display.h"
#include "platform/console/keyboard.h"
#include "platform/console/terminal_capabilities.h"
#include "platform/console/terminal_session.h"

struct ConsoleDevices {
    std::unique_ptr<Display> Screen;
    std::unique_ptr<Keyboard>
        Keys;  // after Screen, so destroyed first: its wake hook calls the display
    // Set when either standard stream is a terminal: Suspend and Resume it around a child process
    // that uses the terminal.
    std::shared_ptr<TerminalSession> Terminal;
    // Both standard input and standard output are the terminal.
    bool InteractiveConsole = false;
};

struct ConsoleOpening {
    std::optional<ConsoleDevices> Devices;
    std::string Refusal;  // set when Devices is not: a message for main to print, nothing was drawn
};

// A terminal too small for the screen (fewer than 80 columns or 24 rows) gets this message.
std::optional<std::string> TerminalSizeRefusal(TerminalSize size);

// A terminal that cannot move the cursor (TERM=dumb, or terminfo without cup) gets this message,
// pointing at the command line, which needs no screen.
std::optional<std::string> CursorAddressingRefusal(std::string_view term,
                                                   const TerminfoPlaces& places);

ConsoleOpening OpenConsoleDevices();
