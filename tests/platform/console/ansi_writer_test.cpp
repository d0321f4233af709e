#include "platform/console/ansi_writer.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* Clear = "\x1b[0m\x1b[2J";
constexpr const char* GreyOnBlack = "\x1b[38;2;170;170;170;48;2;0;0;0m";

ScreenView BlankView() {
    ScreenView view;
    view.Drawn = true;
    return view;
}

void WriteText(ScreenView& view, int row, int column, std::string_view text, Cell colours) {
    for (char c : text) {
        colours.Character = static_cast<std::uint8_t>(c);
        view.At(row, column++) = colours;
    }
}

// A writer that has painted `view` already.
AnsiWriter PaintedWriter(const ScreenView& view, ColourDepth depth = ColourDepth::TrueColour,
                         int rows = 25) {
    AnsiWriter writer(depth, rows);
    writer.Update(view);
    return writer;
}

TEST(AnsiWriter, FirstUpdateClearsAndPaintsEveryCell) {
    AnsiWriter writer(ColourDepth::TrueColour);
    std::string expected = std::string(Clear);
    for (int row = 1; row <= 25; ++row) {
        // After column 80 the terminal waits to wrap, so each row starts with a cursor move.
        expected += "\x1b[" + std::to_string(row) + ";1H" + (row == 1 ? GreyOnBlack : "") +
                    std::string(80, ' ');
    }
    expected += "\x1b[1;1H";
    EXPECT_EQ(writer.Update(BlankView()), expected);
    EXPECT_EQ(writer.Update(BlankView()), "") << "nothing changed, the cursor is in place";
}

TEST(AnsiWriter, SendsOnlyTheChangedCells) {
    ScreenView view = BlankView();
    AnsiWriter writer = PaintedWriter(view);
    view.At(5, 10) = Cell{'X', 14, false, 1};
    EXPECT_EQ(writer.Update(view), "\x1b[5;10H\x1b[38;2;255;255;85;48;2;0;0;170mX\x1b[1;1H");

    // Neighbours in one run need no cursor move and no colour change; a gap needs a move.
    WriteText(view, 7, 3, "ab", Cell{' ', 14, false, 1});
    view.At(7, 9) = Cell{'c', 14, false, 1};
    view.CursorRow = 7;
    view.CursorColumn = 10;
    EXPECT_EQ(writer.Update(view), "\x1b[7;3Hab\x1b[7;9Hc");
}

TEST(AnsiWriter, GlyphsAsUtf8) {
    ScreenView view = BlankView();
    AnsiWriter writer = PaintedWriter(view);
    WriteText(view, 1, 1, "\xc9\xcd\x01\xb0", Cell{});  // the cursor is at 1,1 already
    EXPECT_EQ(writer.Update(view), "╔═☺░\x1b[1;1H");
}

TEST(AnsiWriter, MonochromeSendsAttributesOnly) {
    ScreenView view = BlankView();
    AnsiWriter writer = PaintedWriter(view, ColourDepth::Monochrome);
    WriteText(view, 1, 1, "ab", Cell{' ', 15, false, 1});  // bright white on blue
    view.At(1, 3) = Cell{'c', 0, true, 7};                  // blinking black on grey
    view.At(1, 4) = Cell{'d', 7, false, 0};
    EXPECT_EQ(writer.Update(view), "\x1b[1mab\x1b[5;22;7mc\x1b[25;27md\x1b[1;1H");
    // The first paint: plain grey on black, no colour parameter anywhere.
    AnsiWriter fresh(ColourDepth::Monochrome);
    const std::string painted = fresh.Update(BlankView());
    const std::string start = std::string(Clear) + "\x1b[1;1H\x1b[22;27m";
    EXPECT_EQ(painted.substr(0, start.size()), start);
    EXPECT_EQ(painted.find("38;"), std::string::npos);
    EXPECT_EQ(painted.find("48;"), std::string::npos);
}

TEST(AnsiWriter, GlyphsInTheTerminalsCharacterSet) {
    ScreenView view = BlankView();
    AnsiWriter writer(ColourDepth::Ansi16, 25, GlyphTable::ForCodeset("ISO-8859-1"));
    writer.Update(view);
    WriteText(view, 1, 1, "\xc9\xcd\x82\xb0", Cell{});
    EXPECT_EQ(writer.Update(view), "+=\xe9.\x1b[1;1H") << "e acute in Latin-1, stand-ins for the rest";
}

TEST(AnsiWriter, PaletteEntry0RepaintsTheCellsOfValue0) {
    ScreenView view = BlankView();
    for (auto& row : view.Cells) row.fill(Cell{' ', 1, false, 3});  // no cell uses 0
    view.At(2, 1) = Cell{'a', 7, false, 0};                         // background 0
    view.At(3, 1) = Cell{'b', 0, false, 3};                         // foreground 0
    AnsiWriter writer = PaintedWriter(view, ColourDepth::Ansi16);
    view.PaletteEntry0 = 8;
    EXPECT_EQ(writer.Update(view), "\x1b[2;1H\x1b[37;100ma\x1b[3;1H\x1b[90;46mb\x1b[1;1H");
    view.PaletteEntry0 = 0;
    EXPECT_EQ(writer.Update(view), "\x1b[2;1H\x1b[37;40ma\x1b[3;1H\x1b[30;46mb\x1b[1;1H");
}

TEST(AnsiWriter, BlinkOnAndOffOnlyWhenItChanges) {
    ScreenView view = BlankView();
    AnsiWriter writer = PaintedWriter(view, ColourDepth::Ansi16);
    view.At(1, 1) = Cell{'Y', 14, true, 0};  // colour value 30: blinking yellow
    view.At(1, 2) = Cell{'Y', 14, true, 0};
    view.At(1, 3) = Cell{'N', 14, false, 0};
    EXPECT_EQ(writer.Update(view), "\x1b[5;93mYY\x1b[25mN\x1b[1;1H");
}

TEST(AnsiWriter, CursorBeyondTheRowShowsInColumn80) {
    ScreenView view = BlankView();
    AnsiWriter writer = PaintedWriter(view);
    view.CursorRow = 25;
    view.CursorColumn = 81;
    EXPECT_EQ(writer.Update(view), "\x1b[25;80H");
}

TEST(AnsiWriter, TwentyFourRowTerminalShowsRows1To24) {
    ScreenView view = BlankView();
    AnsiWriter writer = PaintedWriter(view, ColourDepth::TrueColour, 24);
    view.At(25, 1).Character = 'Z';
    view.At(24, 80).Character = 'L';
    view.CursorRow = 25;
    view.CursorColumn = 5;
    EXPECT_EQ(writer.Update(view), "\x1b[24;80HL\x1b[24;5H");
}

TEST(AnsiWriter, ForgetPaintsAllAgain) {
    ScreenView view = BlankView();
    AnsiWriter writer = PaintedWriter(view);
    writer.Forget();
    EXPECT_FALSE(writer.Shown().has_value());
    std::string bytes = writer.Update(view);
    EXPECT_EQ(bytes.rfind(Clear, 0), 0u);
    EXPECT_NE(bytes.find("\x1b[25;1H"), std::string::npos);
    EXPECT_EQ(writer.Shown(), view);
}

}  // namespace
