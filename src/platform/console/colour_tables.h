// The colours of the text screen and how each colour depth of a terminal shows them.
//
// A cell's colour value is a number of the 16-colour table (foreground 0-15, background 0-7),
// except that the value 0 shows as palette entry 0, a colour of the 64-colour EGA palette.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct Rgb {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    bool operator==(const Rgb&) const = default;
};

enum class ColourDepth { Ansi16, Xterm256, TrueColour };

// Pre: 0 <= colour <= 15.
Rgb VgaColour(int colour);
// Pre: 0 <= value <= 63. Bits 0-2 are blue, green and red at two thirds, bits 3-5 the same at
// one third; both parts add.
Rgb EgaColour(int value);

// The depth the terminal says it has: COLORTERM truecolor or 24bit, else TERM naming 256 colours,
// else the 16 ANSI colours.
ColourDepth DetectColourDepth(std::string_view colorTerm, std::string_view term);

// The SGR parameters ("38;2;0;0;170", "48;5;19", "94", ...) that show a cell colour value as
// foreground or background. Pre: 0 <= value <= 15, 0 <= paletteEntry0 <= 63.
std::string ColourParameters(ColourDepth depth, int value, int paletteEntry0, bool foreground);
