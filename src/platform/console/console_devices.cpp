#include "platform/console/console_devices.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/console/byte_source.h"
#include "platform/console/colour_tables.h"
#include "platform/console/pipe_display.h"
#include "platform/console/pipe_keyboard.h"
#include "platform/console/terminal_capabilities.h"
#include "platform/console/terminal_glyphs.h"
#include "platform/console/screen_model.h"
#include "platform/console/terminal_display.h"
#include "platform/console/terminal_keyboard.h"
#include "platform/text/terminal_safe.h"

namespace {

constexpr int FewestRows = ScreenRows - 1;  // a 24-row terminal shows rows 1 to 24

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::optional<std::string> TerminalSizeRefusal(TerminalSize size) {
    if (size.Columns >= ScreenColumns && size.Rows >= FewestRows) return std::nullopt;
    return "The screen needs a terminal of at least " + std::to_string(ScreenColumns) +
           " columns and " + std::to_string(FewestRows) + " rows; this one has " +
           std::to_string(size.Columns) + " columns and " + std::to_string(size.Rows) + " rows.";
}

std::optional<std::string> CursorAddressingRefusal(std::string_view term,
                                                   const TerminfoPlaces& places) {
    if (TerminalAddressesCursor(term, places).value_or(true)) return std::nullopt;
    return "The screen needs a terminal that can move the cursor, which TERM=" +
           EscapedForTerminal(term) +
           " cannot; \"tavorin catalog SOURCE [TARGET]\" catalogues a folder without the screen "
           "(tavorin catalog --help).";
}

ConsoleOpening OpenConsoleDevices() {
    const bool inputIsTerminal = ::isatty(STDIN_FILENO) == 1;
    const bool outputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    ConsoleOpening opening;
    if (outputIsTerminal) {
        if (auto refusal = CursorAddressingRefusal(Environment("TERM"), TerminfoPlaces{std::string(Environment("TERMINFO")), std::string(Environment("HOME")), std::string(Environment("TERMINFO_DIRS"))})) {
            opening.Refusal = *refusal;
            return opening;
        }
        // A terminal that does not know its size is taken to be large enough.
        if (auto size = QueryTerminalSize(STDOUT_FILENO)) {
            if (auto refusal = TerminalSizeRefusal(*size)) {
                opening.Refusal = *refusal;
                return opening;
            }
        }
    }
    ConsoleDevices devices;
    if (inputIsTerminal || outputIsTerminal) {
        devices.Terminal =
            std::make_shared<TerminalSession>(inputIsTerminal ? STDIN_FILENO : STDOUT_FILENO);
    }
    TerminalDisplay* terminalDisplay = nullptr;
    // The screen is drawn in the locale's character set, and the keys are read in it.
    const GlyphTable glyphs = GlyphTable::ForCodeset(
        LocaleCodeset(Environment("LC_ALL"), Environment("LC_CTYPE"), Environment("LANG")));
    if (outputIsTerminal) {
        auto display = std::make_unique<TerminalDisplay>(
            devices.Terminal, STDOUT_FILENO,
            DetectColourDepth(Environment("NO_COLOR"), Environment("COLORTERM"), Environment("TERM")),
            glyphs);
        terminalDisplay = display.get();
        devices.Screen = std::move(display);
    } else {
        devices.Screen = std::make_unique<PipeDisplay>(STDOUT_FILENO);
    }
    if (inputIsTerminal) {
        std::function<void()> onWake;
        if (terminalDisplay) onWake = [terminalDisplay] { terminalDisplay->RepaintIfNeeded(); };
        auto keys =
            std::make_unique<TerminalKeyboard>(devices.Terminal, STDIN_FILENO, std::move(onWake));
        if (const std::optional<ByteCharacters> characters = glyphs.CharactersOfBytes())
            keys->DecodeIn(*characters);
        devices.Keys = std::move(keys);
    } else {
        devices.Keys =
            std::make_unique<PipeKeyboard>(std::make_unique<DescriptorByteSource>(STDIN_FILENO));
    }
    devices.InteractiveConsole = inputIsTerminal && outputIsTerminal;
    opening.Devices = std::move(devices);
    return opening;
}
