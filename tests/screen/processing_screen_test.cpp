// The processing screen as it reads and in its colours, and its fields as the cataloguing
// updates them.
#include "screen/processing_screen.h"

#include <gtest/gtest.h>

#include "runtime/run_state.h"
#include "screen/frame.h"
#include "support/model_console.h"
#include "support/screen_picture.h"

namespace {

// Letters differ in case: 't' is banner text in 1 on 3, 'T' a panel title in 15 on 3. In the
// status row only 79 cells are 's'; column 80 is still 't', left from the banner, because the
// empty bar stops one cell short.
const Legend Colours = {
    {'c', 11, 3},  // the title frame
    {'t', 1, 3},   // the titles and status row of the banner
    {'.', 7, 0},   // cleared by the banner
    {'f', 10, 1},  // the panel frames, blank inside
    {'T', 15, 3},  // the panel titles
    {'l', 11, 0},  // labels
    {'w', 15, 0},  // values, and the labels of the entry in hand
    {'s', 0, 3},   // the empty status bar
};

// Drawn after a banner cleared in 7 on 0; no field holds a value yet.
constexpr std::string_view EmptyScreen = R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║                             TAVORIN-LEXA v3.0                                ║
║                  File Cataloging System and .DIZ Extractor                   ║
║                           Written for BBS sysops                             ║
╚══════════════════════════════════════════════════════════════════════════════╝


 ╔══════ File Totals ══════╗ ╔═══════════════ Path Information ══════════════╗
 ║ Files to process :      ║ ║ Source path :                                 ║
 ║ Number of ZIP's  :      ║ ║ Target path :                                 ║
 ║ Number of ARJ's  :      ║ ║ File List   :                                 ║
 ╚═════════════════════════╝ ╚═══════════════════════════════════════════════╝
 ╔══════ Statistics ═══════╗ ╔══════════════════ Processing ═════════════════╗
 ║ Files Remaining  :      ║ ║ File Name   :                                 ║
 ║ ZIP's Processed  :    0 ║ ║ File Size   :                                 ║
 ║ ARJ's Processed  :    0 ║ ║ Status      :                                 ║
 ╚═════════════════════════╝ ╚═══════════════════════════════════════════════╝
 ╔═════ Descriptions ══════╗ ╔═══════════════════ Progress ══════════════════╗
 ║ Missing:  0  Found:   0 ║ ║ 0% ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ 100% ║
 ╚═════════════════════════╝ ╚═══════════════════════════════════════════════╝





)";
// The colours show which cells are written apart from their labels. In row 15 the label and the
// blanks after it are 'l' up to column 25, and only the 0 in column 26 is 'w'. In row 19 the
// missing count stands in column 14 and the found count in column 26. The bar fills columns 35 to
// 71, 37 cells between "0% " and " 100%".
constexpr std::string_view EmptyScreenColours = R"(
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
cccccccccccccccccccccccccccccctttttttttttttttttccccccccccccccccccccccccccccccccc
ccccccccccccccccccctttttttttttttttttttttttttttttttttttttttttcccccccccccccccccccc
ccccccccccccccccccccccccccccttttttttttttttttttttttcccccccccccccccccccccccccccccc
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
................................................................................
................................................................................
.fffffffTTTTTTTTTTTTTfffffff.ffffffffffffffffTTTTTTTTTTTTTTTTTTfffffffffffffff..
.ffllllllllllllllllllfffffff.ffllllllllllllllfffffffffffffffffffffffffffffffff..
.ffllllllllllllllllllfffffff.ffllllllllllllllfffffffffffffffffffffffffffffffff..
.ffllllllllllllllllllfffffff.fflllllllllllllffffffffffffffffffffffffffffffffff..
.fffffffffffffffffffffffffff.fffffffffffffffffffffffffffffffffffffffffffffffff..
.fffffffTTTTTTTTTTTTffffffff.fffffffffffffffffffTTTTTTTTTTTTffffffffffffffffff..
.ffllllllllllllllllllfffffff.ffwwwwwwwwwwwwwffffffffffffffffffffffffffffffffff..
.ffllllllllllllllllllllllwff.ffwwwwwwwwwwwwwffffffffffffffffffffffffffffffffff..
.ffllllllllllllllllllllllwff.ffwwwwwwwwwwwwwffffffffffffffffffffffffffffffffff..
.fffffffffffffffffffffffffff.fffffffffffffffffffffffffffffffffffffffffffffffff..
.ffffffTTTTTTTTTTTTTTfffffff.ffffffffffffffffffffTTTTTTTTTTfffffffffffffffffff..
.ffllllllllllwllllllllfffwff.ffwwfwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwfwwwwff..
.fffffffffffffffffffffffffff.fffffffffffffffffffffffffffffffffffffffffffffffff..
................................................................................
................................................................................
................................................................................
................................................................................
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssst
)";

// Gives each test a processing screen already drawn over a fresh banner. RunState is shared by the
// whole test program, so it is reset before and after every test; the console is a member and
// therefore exists before SetUp draws.
class Processing : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the assignments below, because a reset after them would wipe the values
        // that the tests rely on.
        ResetRunState();
        // Forty filled cells are more than the 37 the bar has room for. The totals show only as
        // many of them as the call asks for, 18 in the test below.
        RunState.ProgressBarText = std::string(40, '\xB2');
        // Source and target are in lower case here and expected in capitals on the screen, so the
        // tests see that the capitals come from the display and not from the stored values.
        RunState.SourcePath = "c:\\downloads";
        RunState.TargetPrefix = "c:\\lists\\";
        RunState.ListName = "FILES.BBS";
        // The order matters: the banner clears the screen, and the panels are then drawn in the
        // cleared rows. The other way round, the panels would be lost.
        TitleBanner();
        ProcessingScreen();
    }
    void TearDown() override { ResetRunState(); }
    ModelConsole con;
};

// The paths and the list name are already set in RunState, yet their fields must be blank here:
// ProcessingScreen draws labels and zero counts, and the values wait for ShowPaths.
TEST_F(Processing, StaticLayout) {
    const ScreenModel& m = con.Model();
    EXPECT_TRUE(ShowsScreen(m, EmptyScreen, EmptyScreenColours, Colours));
    EXPECT_EQ(m.PaletteEntry0(), 1) << "background 0 shows as blue";
    // Drawing ends in 15 on 0, the colours in which the values appear.
    EXPECT_EQ(m.ForegroundValue(), 15);
    EXPECT_EQ(m.BackgroundValue(), 0);
}

// All the updates run one after another on the same screen, so every field is also checked against
// what an earlier update left in it. Reordering the calls changes what the later checks prove.
TEST_F(Processing, FieldsUpdateInPlace) {
    ShowPaths();
    EXPECT_TRUE(con.Shows(9, 46, "C:\\DOWNLOADS", 15, 0));
    EXPECT_TRUE(con.Shows(10, 46, "C:\\LISTS\\", 15, 0));
    EXPECT_TRUE(con.Shows(11, 46, "FILES.BBS", 15, 0));

    // Counts are aligned on column 26: 7 is written as a blank, the digit and a blank from column
    // 25, while 12 takes columns 25 and 26 with its blank in 27.
    ShowScanCounts(7, 12, 0);
    EXPECT_TRUE(con.Shows(9, 25, " 7 ", 15, 0));
    EXPECT_TRUE(con.Shows(10, 25, "12 ", 15, 0));

    // The longer entry goes first so that the shorter one has something to cover. A.ZIP is
    // followed by 15 blanks, making 20 cells, and the size 12 by 12 blanks, making 14; without
    // that padding the ends of LONGNAME.ZIP and 123,456 would stay visible.
    ShowEntry("LONGNAME.ZIP", "123,456");
    ShowEntry("A.ZIP", "12");
    EXPECT_TRUE(con.Shows(14, 46, "A.ZIP" + std::string(15, ' '), 15, 0));
    EXPECT_TRUE(con.Shows(15, 46, "12" + std::string(12, ' '), 15, 0));

    // The status is padded with blanks too, since it is overwritten in place, and its colour
    // changes with the state: 10 while working, 11 when finished.
    ShowWorking();
    EXPECT_TRUE(con.Shows(16, 46, "Working              ", 10, 0));

    // First a remaining count of two digits and a bar of no cells, then 9 and a bar of 18. The
    // second call must both shorten the number and lengthen the bar on the same cells.
    ShowEntryTotals(1, 10, 1, 0, 0, 0);
    EXPECT_TRUE(con.Shows(14, 24, " 10 ", 15, 0));
    EXPECT_TRUE(con.Shows(19, 35, std::string(37, '\xB0'), 15, 0)) << "no bar for 0 cells";
    ShowEntryTotals(1, 9, 2, 0, 18, 1);
    EXPECT_TRUE(con.Shows(14, 24, "  9 ", 15, 0)) << "no 1 left in column 25";
    EXPECT_TRUE(con.Shows(19, 14, " 1", 15, 0)) << "the missing count moves its digit to column 15";
    // The bar starts in column 35, so 18 filled cells end in column 52 and the other 37 - 18 = 19
    // light cells run from 53 to 71. The filled part is 14 on 0, the rest stays 15 on 0.
    EXPECT_TRUE(con.Shows(19, 35, std::string(18, '\xB2'), 14, 0));
    EXPECT_TRUE(con.Shows(19, 53, std::string(19, '\xB0'), 15, 0));
    EXPECT_TRUE(con.Shows(15, 25, " 2", 15, 0));

    ShowFinished();
    EXPECT_TRUE(con.Shows(16, 46, "Finished!            ", 11, 0));
    // A foreground above 15 is the colour less 16, blinking, so 31 is blinking 15.
    EXPECT_TRUE(con.Shows(21, 34, "FINISHED!", 31, 0));
}

// TAVORIN_FORMATS=all: the other archives' row below the Descriptions panel, its label in the
// labels' colours and column, its count ending in column 26 as the scan counts do, clear of the
// completion's texts.
TEST_F(Processing, OtherArchivesRowWithEveryFormat) {
    // The label and the count are drawn by separate calls; neither is part of the static layout,
    // where row 21 is empty.
    ShowOtherArchivesLabel();
    EXPECT_TRUE(con.Shows(21, 4, "Other archives   :", 11, 0));
    ShowOtherArchives(7);
    EXPECT_TRUE(con.Shows(21, 25, " 7 ", 15, 0));
    // The second count puts its first digit in column 25, where the first count had a blank, while
    // the last digit stays in column 26.
    ShowOtherArchives(12);
    EXPECT_TRUE(con.Shows(21, 25, "12 ", 15, 0));
    // The completion writes in row 21 as well, from column 34. The label ends in column 21 and the
    // count with its blank in column 27, so both must still be there afterwards.
    ShowFinished();
    EXPECT_TRUE(con.Shows(21, 4, "Other archives   :", 11, 0));
    EXPECT_TRUE(con.Shows(21, 25, "12 ", 15, 0));
    EXPECT_TRUE(con.Shows(21, 34, "FINISHED!", 31, 0));
}

// A text that would pass column 80 is not split: it moves whole to column 1 of the next row. From
// column 46, 35 characters end in 46 + 35 - 1 = 80 and fit, while 36 would need column 81.
TEST_F(Processing, LongSourcePathsFollowTheTextFitRule) {
    RunState.SourcePath = "C:\\" + std::string(32, 'A');  // 35 characters: to column 80
    ShowPaths();
    EXPECT_EQ(con.Text(9, 46, 35), RunState.SourcePath);
    // The second path uses another letter, so what is found in row 10 cannot be a remnant of the
    // first path.
    RunState.SourcePath = "C:\\" + std::string(33, 'B');  // 36: from column 1 of row 10
    ShowPaths();
    EXPECT_TRUE(con.Shows(10, 1, "C:\\BBB", 15, 0));
}

// The notice is a single line of 27 characters in row 13, from column 25, on an otherwise
// untouched banner screen.
constexpr std::string_view NoticeScreen = R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║                             TAVORIN-LEXA v3.0                                ║
║                  File Cataloging System and .DIZ Extractor                   ║
║                           Written for BBS sysops                             ║
╚══════════════════════════════════════════════════════════════════════════════╝







                        Analyzing And Sorting Files











                         Catalogues ZIP and ARJ files.
)";
// Only the 27 letters of the notice are 11 on 0. The cells around it keep the 7 on 0 of the
// clearing, so the notice must not paint the rest of its row.
constexpr std::string_view NoticeColours = R"(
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
........................lllllllllllllllllllllllllll.............................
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

// Nothing draws the banner beforehand, so the full picture matches only if ShowScanNotice puts it
// up itself before writing the notice.
TEST(ScanNotice, OnTheBannerScreen) {
    ModelConsole con;
    ShowScanNotice();
    EXPECT_TRUE(ShowsScreen(con.Model(), NoticeScreen, NoticeColours, Colours));
}

}  // namespace
