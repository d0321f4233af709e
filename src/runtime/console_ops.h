// The console operations as every screen calls them. A row, column or colour out of range is
// raised as a run-time error; a console whose input has ended raises "Input past end of file".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/console/keyboard.h"

void ClearScreen();
void SetColour(int foreground, int background);
void SetPaletteEntry(int entry, int egaColour);
void MoveCursor(int row, int column);
void WriteText(std::string_view text);
void WriteLine(std::string_view text);
void PadToColumn(int column);
std::optional<Key> PollKey();
// One poll of the keyboard, as the ESC checks make it: true when the key taken was ESC; any
// other key taken is dropped.
bool EscPressed();
Key WaitKey();
// The edited line input with echo.
std::string ReadTypedLine(std::size_t maxLength);

inline constexpr char EscKey = 27;
inline constexpr char EnterKey = 13;
