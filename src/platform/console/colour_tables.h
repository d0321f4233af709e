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

// Monochrome: no colour at all (NO_COLOR), only the attributes of MonochromeOf.
enum class ColourDepth { Ansi16, Xterm256, TrueColour, Monochrome };

// Pre: 0 <= colour <= 15.
Rgb VgaColour(int colour);
// Pre: 0 <= value <= 63. Bits 0-2 are blue, green and red at two thirds, bits 3-5 the same at
// one third; both parts add.
Rgb EgaColour(int value);

// The depth the terminal says it has: none when NO_COLOR is set to anything (no-color.org), else
// COLORTERM truecolor or 24bit, else TERM naming 256 colours, else the 16 ANSI colours.
ColourDepth DetectColourDepth(std::string_view noColor, std::string_view colorTerm,
                              std::string_view term);

// How a cell shows without colour: a bright foreground (8-15) in bold, and in reverse video
// where the background is brighter than the foreground (a highlight bar), so that what stood
// out in colour still stands out and text on a dark background stays plain.
struct MonochromeAttributes {
    bool Bold = false;
    bool Reverse = false;
    bool operator==(const MonochromeAttributes&) const = default;
};
// Pre: 0 <= foreground <= 15, 0 <= background <= 7, 0 <= paletteEntry0 <= 63.
MonochromeAttributes MonochromeOf(int foreground, int background, int paletteEntry0);

// The SGR parameters ("38;2;0;0;170", "48;5;19", "94", ...) that show a cell colour value as
// foreground or background. Pre: depth is not Monochrome, 0 <= value <= 15,
// 0 <= paletteEntry0 <= 63.
std::string ColourParameters(ColourDepth depth, int value, int paletteEntry0, bool foreground);
