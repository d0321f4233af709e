// A full-screen text viewer on the console, as a DOS viewer draws into video memory: 24 rows of
// text in code page 437 glyphs and a status row with the title and the position. Up, Down,
// PgUp, PgDn, Home, End, Left and Right move; ESC or Q leaves, and so does the end of the keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"

// The lines of a text: ended by LF or CR LF, tabs expanded to every eighth column, the text
// ending at a Ctrl-Z. Every other byte stays, to show as its glyph.
std::vector<std::string> ViewerLines(std::string_view bytes);

// Returns when the user leaves; the screen stays as last drawn, the colours as they were.
void ViewText(Console& console, std::string_view title, std::string_view bytes);
