// A tiny program for the tmux test: paints a known screen through the console devices, shows the
// two keys it is given, finishes, and then reads one line in the terminal's own modes.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/console/console_devices.h"
#include "platform/console/terminal_display.h"

namespace {

void Put(ScreenView& view, int row, int column, std::string_view bytes, Cell colours) {
    for (char c : bytes) {
        colours.Character = static_cast<std::uint8_t>(c);
        view.At(row, column++) = colours;
    }
}

}  // namespace

int main() {
    ConsoleOpening opening = OpenConsoleDevices();
    if (!opening.Devices) {
        std::printf("%s\n", opening.Refusal.c_str());
        return 2;
    }
    auto* display = dynamic_cast<TerminalDisplay*>(opening.Devices->Screen.get());
    if (!display) return 3;

    ScreenView view;
    view.Drawn = true;
    view.PaletteEntry0 = 1;  // the value 0 shows as blue
    Put(view, 1, 1, "\xc9\xcd\xcd\xbb", Cell{' ', 11, false, 3});
    Put(view, 2, 1, "\x01\x03\xb0\xb2", Cell{});
    Put(view, 4, 1, "blink", Cell{' ', 14, true, 4});
    Put(view, 25, 80, "#", Cell{});
    view.CursorRow = 6;
    display->PresentView(view);
    for (int round = 0; round < 2; ++round) {
        KeyResult result = opening.Devices->Keys->Wait();
        if (!result.Pressed) return 4;
        std::string shown =
            "K=" + std::to_string(static_cast<unsigned char>(result.Pressed->First)) + "," +
            std::to_string(static_cast<unsigned char>(result.Pressed->Second));
        Put(view, 3, 1 + 12 * round, shown, Cell{});
        display->PresentView(view);
    }
    display->FinishView(view);
    char line[80];
    return ::read(STDIN_FILENO, line, sizeof line) > 0 ? 0 : 5;
}
