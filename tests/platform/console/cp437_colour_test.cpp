#include <gtest/gtest.h>

#include "platform/console/colour_tables.h"
#include "platform/text/cp437.h"

namespace {

TEST(Cp437, EveryByteButZeroRoundTrips) {
    for (int byte = 1; byte < 256; ++byte) {
        auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
        ASSERT_TRUE(back.has_value()) << byte;
        EXPECT_EQ(*back, byte);
    }
    // Byte 0 shows as a blank, and a blank is 32.
    EXPECT_EQ(Cp437ToUnicode(0), U' ');
    EXPECT_EQ(UnicodeToCp437(U' '), 32);
    EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // euro sign: not on the page
}

TEST(Cp437, ConvertsToUtf8GlyphForGlyph) {
    EXPECT_EQ(Cp437ToUtf8("\xc9\xcd\xbb\xba\xb0\xb2"), "╔═╗║░▓");
    EXPECT_EQ(Cp437ToUtf8("\x01\x03\x1f\x7f"), "☺♥▼⌂");
    EXPECT_EQ(Cp437ToUtf8(std::string_view("A\0z", 3)), "A z");
    EXPECT_EQ(Cp437ToUtf8("\x82\xe1\xff"), "éß\u00a0");
}

TEST(Cp437, Utf8EncoderCoversEveryLengthAndReplacesInvalid) {
    std::string text;
    for (char32_t codePoint :
         {U'A', U'\u00e9', U'\u2591', U'\U0001F600', char32_t{0xD800}, char32_t{0x110000}}) {
        AppendUtf8(text, codePoint);
    }
    EXPECT_EQ(text, "A\xc3\xa9\xe2\x96\x91\xf0\x9f\x98\x80\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(ColourTables, EgaValuesAddTwoThirdsAndOneThird) {
    EXPECT_EQ(EgaColour(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(EgaColour(1), VgaColour(1));
    EXPECT_EQ(EgaColour(8), (Rgb{0, 0, 0x55}));
    EXPECT_EQ(EgaColour(20), VgaColour(6));  // brown
    EXPECT_EQ(EgaColour(56), VgaColour(8));
    EXPECT_EQ(EgaColour(63), VgaColour(15));
}

TEST(ColourTables, DepthFromEnvironment) {
    EXPECT_EQ(DetectColourDepth("", "truecolor", "xterm"), ColourDepth::TrueColour);
    EXPECT_EQ(DetectColourDepth("", "24bit", "screen"), ColourDepth::TrueColour);
    EXPECT_EQ(DetectColourDepth("", "", "tmux-256color"), ColourDepth::Xterm256);
    EXPECT_EQ(DetectColourDepth("", "", "xterm"), ColourDepth::Ansi16);
    EXPECT_EQ(DetectColourDepth("", "", ""), ColourDepth::Ansi16);
    // Any value of NO_COLOR, "0" too, as no-color.org has it; an empty one is unset.
    EXPECT_EQ(DetectColourDepth("1", "truecolor", "xterm-256color"), ColourDepth::Monochrome);
    EXPECT_EQ(DetectColourDepth("0", "", "xterm"), ColourDepth::Monochrome);
}

TEST(ColourTables, MonochromeKeepsWhatStoodOut) {
    struct Case {
        int foreground, background, palette0;
        MonochromeAttributes shown;
    };
    const Case cases[] = {
        {7, 0, 0, {false, false}},   // grey on black: plain
        {15, 1, 0, {true, false}},   // bright white on blue: bold
        {14, 1, 0, {true, false}},   // yellow on blue
        {0, 7, 0, {false, true}},    // black on grey, a highlight bar: reverse
        {1, 3, 0, {false, true}},    // blue on cyan
        {15, 7, 0, {true, false}},   // bright white on grey stays plain but bold
        {7, 0, 63, {false, true}},   // value 0 as white by palette entry 0: brighter than grey
        {8, 0, 0, {true, false}},    // dark grey on black
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MonochromeOf(c.foreground, c.background, c.palette0), c.shown)
            << c.foreground << " on " << c.background << ", palette entry 0 " << c.palette0;
    }
}

struct ColourCase {
    ColourDepth depth;
    int value;
    int palette0;
    bool foreground;
    const char* parameters;
};

TEST(ColourTables, ParametersPerDepth) {
    using enum ColourDepth;
    const ColourCase cases[] = {
        // The 16 ANSI colours order red and blue the other way round.
        {Ansi16, 1, 0, true, "34"},
        {Ansi16, 4, 0, true, "31"},
        {Ansi16, 6, 0, true, "33"},
        {Ansi16, 3, 0, false, "46"},
        {Ansi16, 14, 0, true, "93"},
        {Ansi16, 8, 0, true, "90"},
        {Ansi16, 0, 0, false, "40"},
        // Palette entry 0 changes what the value 0 shows as, foreground and background.
        {Ansi16, 0, 1, false, "44"},
        {Ansi16, 0, 1, true, "34"},
        {Ansi16, 0, 8, false, "100"},  // dark blue: dark grey on 16 colours
        {Ansi16, 0, 56, false, "100"},
        {Xterm256, 1, 0, true, "38;5;19"},
        {Xterm256, 0, 1, false, "48;5;19"},  // the same blue as colour 1
        {Xterm256, 0, 8, false, "48;5;17"},  // a dark blue
        {Xterm256, 0, 0, false, "48;5;16"},
        {Xterm256, 15, 0, true, "38;5;231"},
        {Xterm256, 8, 0, true, "38;5;240"},
        {TrueColour, 6, 0, true, "38;2;170;85;0"},
        {TrueColour, 0, 8, false, "48;2;0;0;85"},
        {TrueColour, 0, 1, true, "38;2;0;0;170"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColourParameters(c.depth, c.value, c.palette0, c.foreground), c.parameters)
            << "depth " << static_cast<int>(c.depth) << " value " << c.value << " palette "
            << c.palette0;
    }
}

}  // namespace
