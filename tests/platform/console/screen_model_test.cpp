// The console rules every screen relies on, checked cell by cell on the model.
#include "platform/console/screen_model.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string RowText(const ScreenModel& m, int row) {
    std::string text;
    for (int c = 1; c <= ScreenColumns; ++c) text += static_cast<char>(m.At(row, c).Character);
    return text;
}

TEST(ScreenModel, StartsAtSevenOnZeroWithPaletteBlack) {
    ScreenModel m;
    EXPECT_EQ(m.ForegroundValue(), 7);
    EXPECT_EQ(m.BackgroundValue(), 0);
    EXPECT_EQ(m.PaletteEntry0(), 0);
    EXPECT_FALSE(m.Drawn());
}

TEST(ScreenModel, ColourValuesShowAsThePcTextModeDoes) {
    struct Case {
        int fg, bg;
        int shownFg;
        bool blink;
        int shownBg;
    };
    const Case cases[] = {
        {7, 0, 7, false, 0},  {15, 12, 15, false, 4}, {30, 0, 14, true, 0},
        {31, 1, 15, true, 1}, {16, 15, 0, true, 7},   {0, 8, 0, false, 0},
    };
    for (const Case& c : cases) {
        ScreenModel m;
        ASSERT_EQ(m.SetColour(c.fg, c.bg), ErrorCode::None);
        m.WriteText("X");
        const Cell& cell = m.At(1, 1);
        EXPECT_EQ(cell.Foreground, c.shownFg) << c.fg << " on " << c.bg;
        EXPECT_EQ(cell.Blink, c.blink) << c.fg << " on " << c.bg;
        EXPECT_EQ(cell.Background, c.shownBg) << c.fg << " on " << c.bg;
    }
}

TEST(ScreenModel, OutOfRangeValuesAreRefusedAndChangeNothing) {
    ScreenModel m;
    EXPECT_EQ(m.SetColour(32, 0), ErrorCode::IllegalFunctionCall);
    EXPECT_EQ(m.SetColour(0, 16), ErrorCode::IllegalFunctionCall);
    EXPECT_EQ(m.SetColour(-1, 0), ErrorCode::IllegalFunctionCall);
    EXPECT_EQ(m.ForegroundValue(), 7);
    for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
        EXPECT_EQ(m.MoveCursor(row, column), ErrorCode::IllegalFunctionCall)
            << row << "," << column;
    }
    EXPECT_EQ(m.CursorRow(), 1);
    EXPECT_EQ(m.SetPaletteEntry(1, 1), ErrorCode::IllegalFunctionCall);
    EXPECT_EQ(m.SetPaletteEntry(0, 64), ErrorCode::IllegalFunctionCall);
    EXPECT_EQ(m.SetPaletteEntry(0, 8), ErrorCode::None);
    EXPECT_EQ(m.PaletteEntry0(), 8);
}

TEST(ScreenModel, ClearFillsEveryRowInTheCurrentColoursAndHomesTheCursor) {
    ScreenModel m;
    m.SetColour(14, 3);
    m.MoveCursor(10, 10);
    m.ClearScreen();
    for (int r = 1; r <= ScreenRows; ++r)
        for (int c = 1; c <= ScreenColumns; ++c) {
            ASSERT_EQ(m.At(r, c).Character, ' ');
            ASSERT_EQ(m.At(r, c).Background, 3);
        }
    EXPECT_EQ(m.CursorRow(), 1);
    EXPECT_EQ(m.CursorColumn(), 1);
}

TEST(ScreenModel, CursorStaysBeyondColumn80UntilTheNextCharacter) {
    ScreenModel m;
    m.MoveCursor(3, 71);
    m.WriteText("0123456789");
    EXPECT_EQ(m.CursorRow(), 3);
    EXPECT_EQ(m.CursorColumn(), 81);
    m.LineEnd();  // one line end after column 80 moves one row only
    EXPECT_EQ(m.CursorRow(), 4);
    EXPECT_EQ(m.CursorColumn(), 1);
    m.MoveCursor(5, 80);
    m.WriteText("a");
    m.WriteText("b");  // the deferred line end comes first
    EXPECT_EQ(m.At(5, 80).Character, 'a');
    EXPECT_EQ(m.At(6, 1).Character, 'b');
}

TEST(ScreenModel, LastCellOfRow25DoesNotScroll) {
    ScreenModel m;
    m.MoveCursor(1, 1);
    m.WriteText("top");
    m.MoveCursor(25, 80);
    m.WriteText("Z");
    EXPECT_EQ(m.At(25, 80).Character, 'Z');
    EXPECT_EQ(RowText(m, 1).substr(0, 3), "top");
    EXPECT_EQ(m.CursorColumn(), 81);
}

TEST(ScreenModel, LineEndOnRows24And25ScrollsRows1To24Only) {
    for (int from : {24, 25}) {
        ScreenModel m;
        m.SetColour(7, 0);
        m.MoveCursor(1, 1);
        m.WriteText("first");
        m.MoveCursor(2, 1);
        m.WriteText("second");
        m.MoveCursor(24, 1);
        m.WriteText("row24");
        m.MoveCursor(25, 1);
        m.WriteText("status");
        m.SetColour(7, 2);
        m.MoveCursor(from, 10);
        m.LineEnd();
        EXPECT_EQ(RowText(m, 1).substr(0, 6), "second") << from;
        EXPECT_EQ(RowText(m, 23).substr(0, 5), "row24") << from;
        EXPECT_EQ(RowText(m, 24), std::string(80, ' ')) << from;
        EXPECT_EQ(m.At(24, 1).Background, 2) << "the new row is blank in the current colours";
        EXPECT_EQ(RowText(m, 25).substr(0, 6), "status") << from;
        EXPECT_EQ(m.CursorRow(), 24);
        EXPECT_EQ(m.CursorColumn(), 1);
    }
}

TEST(ScreenModel, TextFitRuleMovesATextThatDoesNotFitToTheNextRow) {
    ScreenModel m;
    m.MoveCursor(5, 46);
    m.WriteText(std::string(40, 'x'));  // 35 cells left
    EXPECT_EQ(m.At(5, 46).Character, ' ');
    EXPECT_EQ(RowText(m, 6).substr(0, 40), std::string(40, 'x'));
    EXPECT_EQ(m.CursorColumn(), 41);

    ScreenModel fits;
    fits.MoveCursor(5, 46);
    fits.WriteText(std::string(35, 'y'));  // exactly fills to column 80
    EXPECT_EQ(fits.At(5, 80).Character, 'y');
    EXPECT_EQ(fits.CursorRow(), 5);

    ScreenModel longText;  // from column 1 a long text simply continues on the following rows
    longText.MoveCursor(7, 1);
    longText.WriteText(std::string(100, 'z'));
    EXPECT_EQ(longText.At(8, 20).Character, 'z');
    EXPECT_EQ(longText.At(8, 21).Character, ' ');
}

TEST(ScreenModel, PadToColumnRules) {
    struct Case {
        int startColumn;
        int target;
        int endRow;
        int endColumn;
    };
    const Case cases[] = {
        {1, 26, 3, 26},   // blanks in columns 1 to 25
        {10, 10, 3, 10},  // already there: nothing
        {30, 20, 4, 20},  // beyond it: a line end first
        {5, 0, 4, 1},     // below 1 counts as 1, which lies behind the cursor
        {1, 85, 3, 5},    // above 80 wraps round
        {1, 160, 3, 80},
    };
    for (const Case& c : cases) {
        ScreenModel m;
        m.MoveCursor(3, c.startColumn);
        m.PadToColumn(c.target);
        EXPECT_EQ(m.CursorRow(), c.endRow) << c.startColumn << "->" << c.target;
        EXPECT_EQ(m.CursorColumn(), c.endColumn) << c.startColumn << "->" << c.target;
    }
}

TEST(ScreenModel, PaletteEntryChangesNoCell) {
    ScreenModel m;
    m.SetColour(7, 0);
    m.WriteText("A");
    m.SetPaletteEntry(0, 1);
    EXPECT_EQ(m.At(1, 1).Background, 0);
    EXPECT_EQ(m.PaletteEntry0(), 1);
}

}  // namespace
