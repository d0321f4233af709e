// Every ending of a run: its screen as it reads and in its colours, and what it leaves behind.
#include "screen/exit_screens.h"

#include <fstream>
#include <gtest/gtest.h>

#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "support/model_console.h"
#include "support/scratch_drives.h"
#include "support/screen_picture.h"

namespace {

// Each entry pairs a picture letter with the foreground and background value a cell must hold.
// Blinking is 16 added to the foreground: 30 is 14 plus 16, 31 is 15 plus 16. So y and Y differ in
// blinking alone, and a message that stops blinking fails its colour picture even though its text
// still matches.
const Legend Colours = {
    {'c', 11, 3},   // the title frame
    {'t', 1, 3},    // the titles and status row of the banner
    {'.', 7, 0},    // cleared by the banner
    {'y', 30, 0},   // yellow, blinking
    {'r', 12, 0},   // light red
    {'R', 31, 12},  // bright white, blinking, on red
    {'Y', 14, 0},   // yellow
    {'w', 15, 0},   // bright white
    {'g', 10, 0},   // light green
};

// The fixture prepares a run between its start and its end: paths chosen, directories present,
// palette changed. A test calls one ending through ExpectEnd, which catches the exception that
// stands for the program's end, then compares the screen left in the model console and checks with
// ExpectLeftFor what the ending restored. The order matters, because the pictures and the cursor
// are read after the ending has finished.
class ExitScreens : public ::testing::Test {
protected:
    // GoogleTest calls this after the members are constructed, so the drives and the console are
    // ready to use here.
    void SetUp() override {
        // The reset stands before the assignments below, so the paths set there hold whatever the
        // reset puts into RunState.
        ResetRunState();
        // DL and LISTS are the directories that SourcePath and TargetPath name further down, so an
        // ending that touches either path finds it on the scratch drive.
        drives.MakeDirectory("DL");
        drives.MakeDirectory("LISTS");
        // The start is the root of C:, which CurrentDirectory reports as an empty string. A test
        // that moves away first can therefore compare with "" to see that the ending came back.
        RunState.StartDirectory = "C:\\";
        RunState.SourcePath = "C:\\DL";
        RunState.TargetPath = "C:\\LISTS";
        // The prefix is the target path with its closing backslash, ready to have a file name
        // joined to it. It has to agree with TargetPath; a test that replaces TargetPath alone
        // leaves this one at LISTS.
        RunState.TargetPrefix = "C:\\LISTS\\";
        // Entry 0 starts at 1, not at 0, so that the check for 0 in ExpectLeftFor shows that the
        // ending itself put the palette back.
        con.Model().SetPaletteEntry(0, 1);
    }
    // RunState is shared by the whole test program, so the paths set here must not reach the next
    // test.
    void TearDown() override { ResetRunState(); }

    // Takes any callable without arguments, so the tests pass the screen functions by name.
    template <typename F>
    void ExpectEnd(F screen) {
        // An ending must leave by throwing EndProgram; returning normally or throwing another type
        // fails. The exception is caught here, so the test goes on and can inspect the screen.
        // EXPECT_THROW records a failure without stopping, so the picture is still compared after
        // a wrong ending.
        EXPECT_THROW(screen(), EndProgram);
    }

    // What every ending leaves for the command processor that follows.
    void ExpectLeftFor(const ModelConsole& shown, int cursorRow) {
        const ScreenModel& m = shown.console.Model();
        // SetUp made this entry 1, so 0 here means the ending reset it.
        EXPECT_EQ(m.PaletteEntry0(), 0);
        // The row is a parameter because the endings differ: the two aborts and the disk error
        // finish on row 24, just above the status row, while the two screens about an empty source
        // finish on row 15, just below their message.
        EXPECT_EQ(m.CursorRow(), cursorRow);
        EXPECT_EQ(m.CursorColumn(), 1);
        // Foreground 7 on background 0 is the pair of the cleared area, so later output would not
        // carry on in the blinking or coloured text of the message.
        EXPECT_EQ(m.ForegroundValue(), 7);
        EXPECT_EQ(m.BackgroundValue(), 0);
    }

    // Declared before the console, so it is constructed first and destroyed last.
    ScratchDrives drives;
    // Receives what the screens write, except while a test has a ModelConsole of its own alive, as
    // the path centring test does.
    ModelConsole con;
};

// The words stand in columns 31 to 46, after nine blinking blanks.
constexpr std::string_view Aborted = R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║                             TAVORIN-LEXA v3.0                                ║
║                  File Cataloging System and .DIZ Extractor                   ║
║                           Written for BBS sysops                             ║
╚══════════════════════════════════════════════════════════════════════════════╝





                              Program aborted!













                         Catalogues ZIP and ARJ files.
)";
// One letter for each of the 80 columns and 25 rows. Row 11 has 21 cleared cells, then 25 of y:
// nine blanks and the 16 characters of the message, columns 22 to 46. The blanks cannot be seen in
// the text picture, so this one alone pins them down.
constexpr std::string_view AbortedColours = R"(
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
.....................yyyyyyyyyyyyyyyyyyyyyyyyy..................................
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

// This ending needs nothing beyond SetUp, and its message names no path.
TEST_F(ExitScreens, AbortedExit) {
    ExpectEnd(AbortedExit);
    EXPECT_TRUE(ShowsScreen(con.Model(), Aborted, AbortedColours, Colours));
    // Row 24 is the last one above the status row, which stays on the screen.
    ExpectLeftFor(con, 24);
}

// The two messages stand on rows 12 and 14, with a cleared row between them, one row lower than
// the single message of the other abort.
constexpr std::string_view UserAborted = R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║                             TAVORIN-LEXA v3.0                                ║
║                  File Cataloging System and .DIZ Extractor                   ║
║                           Written for BBS sysops                             ║
╚══════════════════════════════════════════════════════════════════════════════╝






                     OPERATION INCOMPLETE.   USER ABORTED!

                          Partial Listing Created.










                         Catalogues ZIP and ARJ files.
)";
// Here no blinking blanks lead the words. Row 12 has 21 cleared cells and then 37 of y, the exact
// length of its message with the three blanks inside it, so columns 22 to 58. Row 14 has 26
// cleared cells and then 24 of y, columns 27 to 50.
constexpr std::string_view UserAbortedColours = R"(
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
.....................yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy......................
................................................................................
..........................yyyyyyyyyyyyyyyyyyyyyyyy..............................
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

// The description being read left the target as it was opened (the entry loop's tests show
// that): a file of its name now is not the run's, and stays.
TEST_F(ExitScreens, UserAbortReturnsToTheStartLeavingAFileItDidNotMake) {
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the ending runs. Its content is not read back; what counts is that it still exists
    // afterwards.
    std::ofstream(drives.Host("LISTS/file_id.diz")) << "partial";
    // Moves away from the start directory, so that the check for "" below shows a real return and
    // not a place that was never left.
    drives.ChangeTo("C:\\DL");
    ExpectEnd(UserAbortScreen);
    EXPECT_TRUE(ShowsScreen(con.Model(), UserAborted, UserAbortedColours, Colours));
    EXPECT_TRUE(std::filesystem::exists(drives.Host("LISTS/file_id.diz")));
    // Empty stands for the root of C:, the StartDirectory of SetUp.
    EXPECT_EQ(drives.CurrentDirectory(), "");
    ExpectLeftFor(con, 24);
}

// Target C:\ (three characters) centres at column 30.
constexpr std::string_view DiskError = R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║                             TAVORIN-LEXA v3.0                                ║
║                  File Cataloging System and .DIZ Extractor                   ║
║                           Written for BBS sysops                             ║
╚══════════════════════════════════════════════════════════════════════════════╝





               ╔══════════════════════════════════════════════╗
               ║         ABORTED DUE TO A DISK ERROR          ║
               ║                                              ║
               ║             Cannot write to C:\              ║
               ║                                              ║
               ║ Check for write-protect or other I/O problem ║
               ║ or run again with a different target path.   ║
               ╚══════════════════════════════════════════════╝






                         Catalogues ZIP and ARJ files.
)";
// The box covers columns 16 to 63 and rows 11 to 18. On row 14 the 16 cells of "Cannot write to "
// are Y and the path is w, so the two parts are told apart by colour. The green advice covers 44
// cells on row 16 but 42 on row 17, following the length of each line, and the light red of the
// box fills the rest.
constexpr std::string_view DiskErrorColours = R"(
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
...............rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr.................
...............rrrrrrrrrRRRRRRRRRRRRRRRRRRRRRRRRRRRRRrrrrrrrrrr.................
...............rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr.................
...............rrrrrrrrrrrrrrYYYYYYYYYYYYYYYYwwwrrrrrrrrrrrrrrr.................
...............rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr.................
...............rrggggggggggggggggggggggggggggggggggggggggggggrr.................
...............rrggggggggggggggggggggggggggggggggggggggggggrrrr.................
...............rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr.................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
)";

TEST_F(ExitScreens, DiskErrorScreen) {
    RunState.TargetPath = "C:\\";
    ExpectEnd(DiskErrorScreen);
    EXPECT_TRUE(ShowsScreen(con.Model(), DiskError, DiskErrorColours, Colours));
    ExpectLeftFor(con, 24);
}

// Checks where row 14 begins as the path grows. The 12 characters of C:\DOWNLOADS start the
// message at column 25, against column 30 for three characters. All three lengths fit 31 minus
// half the length, with halves rounded to the even number: 29.5 gives 30, 25 stays, and 0.5 gives
// 0, which is the case that has to be moved to column 1.
TEST_F(ExitScreens, DiskErrorScreenCentresTheTargetPath) {
    struct Case {
        std::string target;
        // The first target is typed in lower case and expected in capitals, so the row also checks
        // the change of case. With 61 characters the message takes 16 plus 61 cells, columns 1 to
        // 77, which hides both sides of the frame and leaves three cleared cells at the right.
        std::string_view row14, colours14;
    };
    // A path of 61 characters would centre at column 0: it starts in column 1 instead, over the
    // frame.
    const Case cases[] = {
        {"c:\\downloads", R"(               ║        Cannot write to C:\DOWNLOADS          ║)",
         "...............rrrrrrrrrYYYYYYYYYYYYYYYYwwwwwwwwwwwwrrrrrrrrrrr................."},
        {"C:\\" + std::string(58, 'X'),
         R"(Cannot write to C:\XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX)",
         "YYYYYYYYYYYYYYYYwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww..."},
    };
    for (const Case& c : cases) {
        // A new console for each case, so the long path is not compared on top of what the earlier
        // case drew. It takes the output while it lives, which is why the check reads local and
        // not con.
        ModelConsole local;
        RunState.TargetPath = c.target;
        ExpectEnd(DiskErrorScreen);
        // Names the path in a failure of the row check, since both cases share that line.
        SCOPED_TRACE(c.target);
        // Row 14 alone is compared, because the rest of the box does not depend on the path and is
        // covered by the full picture in the test before.
        EXPECT_TRUE(ShowsRows(local.Model(), 14, c.row14, c.colours14, Colours));
    }
}

// Drawn while background 0 still shows as blue; the exit turns it black.
constexpr std::string_view NoFiles = R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║                             TAVORIN-LEXA v3.0                                ║
║                  File Cataloging System and .DIZ Extractor                   ║
║                           Written for BBS sysops                             ║
╚══════════════════════════════════════════════════════════════════════════════╝








                   There are no files in directory: C:\DL










                         Catalogues ZIP and ARJ files.
)";
// Row 14 has 19 cleared cells, 33 of r for the words with the blank after the colon, and 5 of w
// for C:\DL, which is the SourcePath of SetUp.
constexpr std::string_view NoFilesColours = R"(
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
...................rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrwwwww.......................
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

TEST_F(ExitScreens, NoFilesScreenThenOrderlyExit) {
    ExpectEnd(NoFilesScreen);
    EXPECT_TRUE(ShowsScreen(con.Model(), NoFiles, NoFilesColours, Colours));
    // The message is on row 14 and the cursor is left on the row below it, so what follows does
    // not overwrite the message.
    ExpectLeftFor(con, 15);
}

// Unlike the screen for a directory without files, this message names no path, so its text is the
// same for any source.
constexpr std::string_view NoArchives = R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║                             TAVORIN-LEXA v3.0                                ║
║                  File Cataloging System and .DIZ Extractor                   ║
║                           Written for BBS sysops                             ║
╚══════════════════════════════════════════════════════════════════════════════╝








            No .ZIP or .ARJ archives found in the source directory!










                         Catalogues ZIP and ARJ files.
)";
// The 55 characters of the message blink as one piece, with 12 cleared cells before them and 13
// after: columns 13 to 67 of row 14.
constexpr std::string_view NoArchivesColours = R"(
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
............yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy.............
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

// The same steps as for the directory without files, and the same cursor row, 15. Only the message
// and its colours differ, so a change to the way these two screens end has to keep both tests in
// step.
TEST_F(ExitScreens, NoArchivesScreen) {
    ExpectEnd(NoArchivesScreen);
    EXPECT_TRUE(ShowsScreen(con.Model(), NoArchives, NoArchivesColours, Colours));
    ExpectLeftFor(con, 15);
}

}  // namespace
