// The title banner and frames as they read on the screen and in their colours.
#include "screen/frame.h"

#include <gtest/gtest.h>

#include "runtime/run_state.h"
#include "support/model_console.h"
#include "support/screen_picture.h"

namespace {

// Each letter in a colour picture stands for one cell and is looked up here as a foreground and a
// background, so 't' is 1 on 3. A change to a colour pair must be made here, since the pictures
// hold only letters.
const Legend Colours = {
    {'c', 11, 3},  // the title frame, blank inside
    {'t', 1, 3},   // the titles and the status row
    {'.', 7, 0},   // cleared in the colours current at the call
    {'f', 10, 1},  // a frame drawn by the test
};

// Rows 1 and 5 filled to column 80 with nothing scrolled; row 25 filled to column 80 too.
constexpr std::string_view Banner = R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║                             TAVORIN-LEXA v3.0                                ║
║                  File Cataloging System and .DIZ Extractor                   ║
║                           Written for BBS sysops                             ║
╚══════════════════════════════════════════════════════════════════════════════╝



















                         Catalogues ZIP and ARJ files.
)";
// Laid cell for cell over Banner: the 17 t's in row 2 begin in column 31, where the 17 characters
// of the title begin. Row 25 has 80 t's although its text is shorter, so the blanks on both sides
// of the text must carry 1 on 3 as well.
constexpr std::string_view BannerColours = R"(
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
cccccccccccccccccccccccccccccctttttttttttttttttccccccccccccccccccccccccccccccccc
ccccccccccccccccccctttttttttttttttttttttttttttttttttttttttttcccccccccccccccccccc
ccccccccccccccccccccccccccccttttttttttttttttttttttcccccccccccccccccccccccccccccc
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
)";

// TitleBanner takes no arguments and draws on the console that the ModelConsole stands in for, so
// con has to exist before the call.
TEST(TitleBanner, DrawsTheDoubleFrameTitlesAndStatusRowExactly) {
    ModelConsole con;
    // The cursor starts away from the top left, so the picture matches only if the banner places
    // itself instead of drawing from wherever the cursor was left.
    con.Model().MoveCursor(12, 5);
    TitleBanner();
    const ScreenModel& m = con.Model();
    EXPECT_TRUE(ShowsScreen(m, Banner, BannerColours, Colours));
    // The colours of the status row stay in force after the call, so code that writes next in
    // other colours must set them first.
    EXPECT_EQ(m.ForegroundValue(), 1);
    EXPECT_EQ(m.BackgroundValue(), 3);
    EXPECT_EQ(m.CursorRow(), 25);
    EXPECT_EQ(m.CursorColumn(), 81) << "beyond column 80, with no line end given";
    EXPECT_EQ(m.PaletteEntry0(), 0);
}

// The exact picture above has background 0 in the cleared rows, which a fixed colour would also
// give. Background 4 tells the two apart, and row 10, column 10 lies below the frame and above the
// status row, where nothing but the clearing reaches.
TEST(TitleBanner, ClearsInTheColoursCurrentWhenCalled) {
    ModelConsole con;
    con.Model().SetColour(7, 4);
    TitleBanner();
    EXPECT_EQ(con.Model().At(10, 10).Background, 4);
}

// A box of inner height 1 over rows of '#': three rows high, its inside blanked.
constexpr std::string_view LowBox = R"(
################################################################################
#############################╔═══════════════════════════════════════════════╗##
#############################║                                               ║##
#############################╚═══════════════════════════════════════════════╝##
################################################################################
)";
// The frame runs 49 cells, from column 30 to column 78: the inner width of 47 and one cell for
// each side. Rows 17 and 21, and columns 79 and 80, must keep the colours they had before.
constexpr std::string_view LowBoxColours = R"(
................................................................................
.............................fffffffffffffffffffffffffffffffffffffffffffffffff..
.............................fffffffffffffffffffffffffffffffffffffffffffffffff..
.............................fffffffffffffffffffffffffffffffffffffffffffffffff..
................................................................................
)";

TEST(DrawBox, InnerHeightOneIsThreeRowsAndBlanksWhatLayUnder) {
    ModelConsole con;
    ScreenModel& m = con.Model();
    // Five rows are filled, one more above and below than the box covers, so a box drawn a row too
    // high or too low would break the rows of '#'.
    for (int r = 17; r <= 21; ++r) {
        m.MoveCursor(r, 1);
        m.WriteText(std::string(80, '#'));
    }
    // Set only after the '#' rows are written, so that these stay 7 on 0 and the frame alone is 10
    // on 1.
    m.SetColour(10, 1);
    // DrawBox reads its place and size from RunState. The corner is at row 18, column 30, and both
    // borders add to the inner size: rows 18 to 18 + 1 + 1 = 20, columns 30 to 30 + 47 + 1 = 78.
    RunState.BoxRow = 18;
    RunState.BoxColumn = 30;
    RunState.BoxInnerWidth = 47;
    RunState.BoxInnerHeight = 1;
    DrawBox();
    EXPECT_TRUE(ShowsRows(m, 17, LowBox, LowBoxColours, Colours));
    // The box leaves the cursor at the start of the row after its bottom edge, here 18 + 1 + 2 =
    // 21.
    EXPECT_EQ(m.CursorRow(), 21);
    EXPECT_EQ(m.CursorColumn(), 1);
}

}  // namespace
