// The title banner and frames, cell by cell.
#include "screen/frame.h"

#include <gtest/gtest.h>

#include "runtime/product_texts.h"
#include "runtime/run_state.h"
#include "support/model_console.h"

namespace {

std::string Times(char c, int n) { return std::string(n, c); }

TEST(TitleBanner, DrawsTheDoubleFrameTitlesAndStatusRowExactly) {
    ModelConsole con;
    con.Model().MoveCursor(12, 5);
    TitleBanner();
    const ScreenModel& m = con.Model();

    EXPECT_EQ(con.Row(1), "\xC9" + Times('\xCD', 78) + "\xBB");
    EXPECT_EQ(con.Row(5), "\xC8" + Times('\xCD', 78) + "\xBC");
    for (int r = 2; r <= 4; ++r) {
        EXPECT_EQ(m.At(r, 1).Character, 0xBA) << r;
        EXPECT_EQ(m.At(r, 80).Character, 0xBA) << r;
    }
    EXPECT_EQ(con.Text(2, 31, 17), "TAVORIN-LEXA v3.0");
    EXPECT_EQ(con.Text(2, 30, 1), " ");
    EXPECT_EQ(con.Text(3, 20, 41), "File Cataloging System and .DIZ Extractor");
    EXPECT_EQ(con.Text(4, 29, 22), std::string(CreditLine));
    EXPECT_EQ(con.Row(25), Times(' ', 25) + std::string(StatusText) + Times(' ', 26));

    // Frame in 11 on 3, titles and status row in 1 on 3, rows 6-24 blank in the clearing colours.
    EXPECT_EQ(m.At(1, 1).Foreground, 11);
    EXPECT_EQ(m.At(1, 1).Background, 3);
    EXPECT_EQ(m.At(3, 2).Background, 3);
    EXPECT_EQ(m.At(2, 31).Foreground, 1);
    EXPECT_EQ(m.At(2, 31).Background, 3);
    for (int c = 1; c <= 80; ++c) {
        ASSERT_EQ(m.At(25, c).Foreground, 1) << c;
        ASSERT_EQ(m.At(25, c).Background, 3) << c;
    }
    for (int r = 6; r <= 24; ++r) {
        ASSERT_EQ(con.Row(r), Times(' ', 80)) << r;
        ASSERT_EQ(m.At(r, 40).Background, 0) << r;
    }
    EXPECT_EQ(m.ForegroundValue(), 1);
    EXPECT_EQ(m.BackgroundValue(), 3);
    EXPECT_EQ(m.CursorRow(), 25);
    EXPECT_EQ(m.CursorColumn(), 81);
    EXPECT_EQ(m.PaletteEntry0(), 0);
}

TEST(TitleBanner, ClearsInTheColoursCurrentWhenCalled) {
    ModelConsole con;
    con.Model().SetColour(7, 4);
    TitleBanner();
    EXPECT_EQ(con.Model().At(10, 10).Background, 4);
}

TEST(DrawBox, InnerHeightOneIsThreeRowsAndBlanksWhatLayUnder) {
    ModelConsole con;
    ScreenModel& m = con.Model();
    for (int r = 17; r <= 21; ++r) {
        m.MoveCursor(r, 1);
        m.WriteText(Times('#', 80));
    }
    m.SetColour(10, 1);
    RunState.BoxRow = 18;
    RunState.BoxColumn = 30;
    RunState.BoxInnerWidth = 47;
    RunState.BoxInnerHeight = 1;
    DrawBox();
    EXPECT_EQ(con.Text(17, 30, 49), Times('#', 49));
    EXPECT_EQ(con.Text(18, 30, 49), "\xC9" + Times('\xCD', 47) + "\xBB");
    EXPECT_EQ(con.Text(19, 30, 49), "\xBA" + Times(' ', 47) + "\xBA");
    EXPECT_EQ(con.Text(20, 30, 49), "\xC8" + Times('\xCD', 47) + "\xBC");
    EXPECT_EQ(con.Text(21, 30, 49), Times('#', 49));
    EXPECT_EQ(con.Text(19, 29, 1), "#");
    EXPECT_EQ(con.Text(19, 79, 1), "#");
    EXPECT_EQ(m.At(19, 31).Background, 1);
    EXPECT_EQ(m.At(18, 30).Foreground, 10);
    EXPECT_EQ(m.CursorRow(), 21);
    EXPECT_EQ(m.CursorColumn(), 1);
}

}  // namespace
