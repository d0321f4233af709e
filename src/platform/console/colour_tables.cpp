#include "platform/console/colour_tables.h"

#include <array>
#include <limits>

namespace {

// Four colours a row.
// clang-format off
constexpr std::array<Rgb, 16> VgaColours = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

// VGA numbers blue 1, red 4; ANSI numbers red 1, blue 4.
constexpr std::array<int, 8> AnsiOfVgaLow = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<int, 6> CubeLevels = {0, 95, 135, 175, 215, 255};

int DistanceSquared(Rgb a, Rgb b) {
    auto square = [](int d) { return d * d; };
    return square(a.Red - b.Red) + square(a.Green - b.Green) + square(a.Blue - b.Blue);
}

// The ANSI colour number 0-15 (0-7 normal, 8-15 bright) of a 16-colour table entry.
int AnsiOfVga(int colour) { return AnsiOfVgaLow[colour & 7] + (colour & 8); }

// The nearest colour of the xterm 256-colour table, taken from its colour cube and grey ramp
// (16-255): the first 16 are whatever the user's theme makes of them.
int NearestXterm256(Rgb colour) {
    int best = 16;
    int bestDistance = std::numeric_limits<int>::max();
    auto consider = [&](int index, Rgb candidate) {
        int distance = DistanceSquared(colour, candidate);
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    };
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                consider(16 + 36 * r + 6 * g + b, Rgb{static_cast<std::uint8_t>(CubeLevels[r]),
                                                      static_cast<std::uint8_t>(CubeLevels[g]),
                                                      static_cast<std::uint8_t>(CubeLevels[b])});
            }
        }
    }
    for (int k = 0; k < 24; ++k) {
        auto grey = static_cast<std::uint8_t>(8 + 10 * k);
        consider(232 + k, Rgb{grey, grey, grey});
    }
    return best;
}

int NearestVga(Rgb colour) {
    int best = 0;
    for (int index = 1; index < 16; ++index) {
        if (DistanceSquared(colour, VgaColours[index]) < DistanceSquared(colour, VgaColours[best]))
            best = index;
    }
    return best;
}

// A 16-colour terminal cannot show the 64 colours. A value below 16 shows as the colour of that
// number (so dark blue 8 becomes dark grey rather than vanishing into black), others as the
// nearest.
int VgaOfEga(int value) { return value < 16 ? value : NearestVga(EgaColour(value)); }

std::string Ansi16Parameters(int vga, bool foreground) {
    int ansi = AnsiOfVga(vga);
    int base = ansi < 8 ? (foreground ? 30 : 40) : (foreground ? 90 : 100);
    return std::to_string(base + ansi % 8);
}

}  // namespace

Rgb VgaColour(int colour) { return VgaColours[colour]; }

Rgb EgaColour(int value) {
    auto level = [value](int bit) {
        return static_cast<std::uint8_t>(((value >> bit) & 1 ? 0xAA : 0) +
                                         ((value >> (bit + 3)) & 1 ? 0x55 : 0));
    };
    return Rgb{level(2), level(1), level(0)};
}

ColourDepth DetectColourDepth(std::string_view noColor, std::string_view colorTerm,
                              std::string_view term) {
    if (!noColor.empty()) return ColourDepth::Monochrome;
    if (colorTerm == "truecolor" || colorTerm == "24bit") return ColourDepth::TrueColour;
    if (term.find("256color") != std::string_view::npos) return ColourDepth::Xterm256;
    return ColourDepth::Ansi16;
}

MonochromeAttributes MonochromeOf(int foreground, int background, int paletteEntry0) {
    // Relative luminance in the weights of television (299, 587, 114 thousandths).
    auto brightness = [paletteEntry0](int value) {
        const Rgb rgb = value == 0 ? EgaColour(paletteEntry0) : VgaColour(value);
        return 299 * rgb.Red + 587 * rgb.Green + 114 * rgb.Blue;
    };
    return MonochromeAttributes{foreground >= 8, brightness(background) > brightness(foreground)};
}

std::string ColourParameters(ColourDepth depth, int value, int paletteEntry0, bool foreground) {
    if (depth == ColourDepth::Ansi16)
        return Ansi16Parameters(value == 0 ? VgaOfEga(paletteEntry0) : value, foreground);
    Rgb rgb = value == 0 ? EgaColour(paletteEntry0) : VgaColour(value);
    std::string parameters = foreground ? "38;" : "48;";
    if (depth == ColourDepth::Xterm256)
        return parameters + "5;" + std::to_string(NearestXterm256(rgb));
    return parameters + "2;" + std::to_string(rgb.Red) + ";" + std::to_string(rgb.Green) + ";" +
           std::to_string(rgb.Blue);
}
