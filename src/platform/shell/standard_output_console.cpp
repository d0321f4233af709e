/*
 * Writes command output to standard output and builds a full-screen console on demand. The
 * constructor asks once whether standard output is a terminal, and WriteOutput follows that answer
 * for each write. On a terminal, a CR at the end of a write is held in pendingCarriageReturn_
 * until the next byte shows whether an LF follows. Screen opens its devices at the first call and
 * returns the same console afterwards.
 */
#include "platform/shell/standard_output_console.h"

#include <unistd.h>

#include "platform/console/console_devices.h"
#include "platform/console/console_output.h"
#include "platform/console/pipe_display.h"
#include "platform/console/pipe_keyboard.h"
#include "platform/text/cp437.h"

// Holds either the opened devices or a null display with an empty keyboard; console works on the
// pair in use.
struct StandardOutputConsole::ScreenDevices {
    std::unique_ptr<Display> display;
    std::unique_ptr<Keyboard> keyboard;
    std::optional<ConsoleDevices> devices;
    std::unique_ptr<Console> console;  // last, so that it finishes before its devices go
};

// "A\r" followed by "\nB" in a second call gives "A" and then "\nB": the CR is held back and
// dropped when the LF arrives.
std::string TerminalText(std::string_view bytes, bool& pendingCarriageReturn) {
    std::string text;
    std::size_t start = 0;
    auto flush = [&](std::size_t end) { text += Cp437ToUtf8(bytes.substr(start, end - start)); };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (pendingCarriageReturn) {
            // Cleared before c itself is looked at, since c may be another CR that sets it again:
            // "\r\r\n" gives "\r\n".
            pendingCarriageReturn = false;
            if (c != '\n') text += '\r';
        }
        if (c != '\r' && c != '\n' && c != '\t') continue;
        flush(i);
        start = i + 1;
        if (c == '\r')
            pendingCarriageReturn = true;
        else
            text += c;
    }
    flush(bytes.size());
    return text;
}

StandardOutputConsole::StandardOutputConsole() : terminal_(::isatty(STDOUT_FILENO) == 1) {}

StandardOutputConsole::~StandardOutputConsole() {
    // No byte can follow any more, so a CR still held was a lone one and is written now.
    if (pendingCarriageReturn_) WriteConsoleBytes(STDOUT_FILENO, "\r");
}

void StandardOutputConsole::WriteOutput(std::string_view bytes) {
    if (!terminal_) {
        WriteConsoleBytes(STDOUT_FILENO, bytes);
        return;
    }
    const std::string text = TerminalText(bytes, pendingCarriageReturn_);
    WriteConsoleBytes(STDOUT_FILENO, text);
}

Console& StandardOutputConsole::Screen() {
    if (screen_) return *screen_->console;
    screen_ = std::make_unique<ScreenDevices>();
    ConsoleOpening opening = OpenConsoleDevices();
    if (opening.Devices) {
        // Moved into screen_ first, so that the console is built on devices that live as long as
        // it does.
        screen_->devices = std::move(opening.Devices);
        screen_->console =
            std::make_unique<Console>(*screen_->devices->Screen, *screen_->devices->Keys);
    } else {
        const std::string message = opening.Refusal + "\n";
        WriteConsoleBytes(STDERR_FILENO, message);
        // A terminal that refused the screen: nothing is shown and no key comes, so a viewer
        // leaves at once.
        screen_->display = std::make_unique<NullDisplay>();
        screen_->keyboard = std::make_unique<StringKeyboard>("");
        screen_->console = std::make_unique<Console>(*screen_->display, *screen_->keyboard);
    }
    return *screen_->console;
}
