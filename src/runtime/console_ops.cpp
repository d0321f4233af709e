#include "runtime/console_ops.h"

#include "runtime/active_console.h"
#include "runtime/error_dispatch.h"

void ClearScreen() { TheConsole().ClearScreen(); }

void SetColour(int foreground, int background) {
    RaiseIfFailed(TheConsole().SetColour(foreground, background), "SetColour");
}

void SetPaletteEntry(int entry, int egaColour) {
    RaiseIfFailed(TheConsole().SetPaletteEntry(entry, egaColour), "SetPaletteEntry");
}

void MoveCursor(int row, int column) {
    RaiseIfFailed(TheConsole().MoveCursor(row, column), "MoveCursor");
}

void WriteText(std::string_view text) { TheConsole().WriteText(text); }
void WriteLine(std::string_view text) { TheConsole().WriteLine(text); }
void PadToColumn(int column) { TheConsole().PadToColumn(column); }

std::optional<Key> PollKey() { return TheConsole().PollKey(); }

bool EscPressed() {
    const std::optional<Key> key = PollKey();
    return key && key->First == EscKey;
}

Key WaitKey() {
    const KeyResult key = TheConsole().WaitKey();
    if (!key.Pressed) RaiseError(key.Error, "WaitKey");
    return *key.Pressed;
}

std::string ReadTypedLine(std::size_t maxLength) {
    LineResult line = TheConsole().ReadLine(maxLength);
    if (line.Error != ErrorCode::None) RaiseError(line.Error, "InputField");
    return std::move(line.Text);
}
