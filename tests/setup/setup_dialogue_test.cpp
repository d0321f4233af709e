// The set-up dialogue: what is typed, what is stored, what is echoed where.
#include "setup/setup_dialogue.h"

#include <gtest/gtest.h>

#include "runtime/error_dispatch.h"
#include "runtime/path_validation.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "screen/frame.h"
#include "screen/invalid_path_screen.h"
#include "support/model_console.h"
#include "support/scratch_drives.h"
#include "support/screen_picture.h"

namespace {

using namespace std::string_literals;

// Foregrounds above 15 blink: 30 is 14 + 16. Questions and echoes share background 0 and differ
// only in the foreground, 11 against 15, which is how the pictures tell typed text in its final
// form from the prompt around it.
const Legend Colours = {
    {'c', 11, 3},  // the title frame
    {'t', 1, 3},   // the titles and status row of the banner
    {'.', 7, 0},   // cleared by the banner before the dialogue
    {'l', 11, 0},  // questions, and the "? " of every answer
    {'w', 15, 0},  // the list name offered, every echo and path
    {'g', 10, 0},  // the labels of the invalid-path screen
    {'y', 30, 0},  // yellow, blinking
    {'p', 15, 1},  // the key prompt
};

// The three ways out of the dialogue: a normal return with the answers stored, EndProgram when the
// program is to stop, and RestartRun when the run is to begin again from the start.
enum class Ending { Returned, Ended, Restarted };

// Prepares what the dialogue needs from the rest of the program: a clean RunState, the handler for
// path errors, and scratch drives holding the directories that the answers name. Tests type their
// keys through a ModelConsole of their own and call Run.
class Dialogue : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRunState();
        // Without a body for PathError, a target that does not exist could not lead to the
        // invalid-path screen that a test below expects.
        SetHandlerBody(Handler::PathError, PathErrorHandler);
        // DL is made before DL/DL, which lies inside it. The inner directory exists for the case
        // that types C:DL and takes it twice, each time relative to the current directory.
        for (const char* dir : {"FILES", "DL", "DL/DL", "LISTS", "GAMES"})
            drives.MakeDirectory(dir);
        // Set after the reset, which clears them. The list name is the one offered in row 14 and
        // kept when the answer is just ENTER.
        RunState.StartDirectory = "C:\\";
        RunState.ListName = "FILES.BBS";
    }
    void TearDown() override {
        // The handler is registered outside this fixture, so it is taken out again; otherwise it
        // would stay in force for the tests that follow.
        SetHandlerBody(Handler::PathError, nullptr);
        ResetRunState();
    }

    // Pre: the console is bound.
    Ending Run(ModelConsole&) {
        // The banner comes first because the dialogue writes its questions on the screen as it
        // finds it. The console parameter has no name and is not used in the body; it only obliges
        // the caller to have one. Exceptions other than the two caught here pass through and fail
        // the test.
        TitleBanner();
        try {
            SetupDialogue();
            return Ending::Returned;
        } catch (const EndProgram&) {
            return Ending::Ended;
        } catch (const RestartRun&) {
            return Ending::Restarted;
        }
    }

    // Built anew for each test before SetUp runs, so the directories made and the current
    // directories changed in one test do not reach the next.
    ScratchDrives drives;
};

// Answered with C:\DL, ENTER for the target and the list name, then y and y: every typed answer
// is echoed again in white from column 51, and the answers typed at the keys are not shown.
constexpr std::string_view Answered = R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║                             TAVORIN-LEXA v3.0                                ║
║                  File Cataloging System and .DIZ Extractor                   ║
║                           Written for BBS sysops                             ║
╚══════════════════════════════════════════════════════════════════════════════╝




 Source drive and path (example C:\DOWNLOADS) : ? C:\DL
 Target drive and path or press ENTER if same : ? C:\DL

 Enter the file name for the list you wish to
       create or press ENTER to use FILES.BBS : ? FILES.BBS

      List all files regardless of type? (Y/n): ? Y

 Include a header at the top of the list (Y/n): ? Y






                         Catalogues ZIP and ARJ files.
)";
// The echoes start in column 51, after the "? " in columns 49 and 50. In rows 10 and 11 the cells
// to the right of the echoed path are blanks in the question's colour, where untouched cells would
// be '.'. In row 14 the list name is white twice, once as the offer inside the question and once
// as the echo.
constexpr std::string_view AnsweredColours = R"(
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
cccccccccccccccccccccccccccccctttttttttttttttttccccccccccccccccccccccccccccccccc
ccccccccccccccccccctttttttttttttttttttttttttttttttttttttttttcccccccccccccccccccc
ccccccccccccccccccccccccccccttttttttttttttttttttttcccccccccccccccccccccccccccccc
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
................................................................................
................................................................................
................................................................................
................................................................................
.lllllllllllllllllllllllllllllllllllllllllllllllllwwwwwlllllllllllllllllllll....
.lllllllllllllllllllllllllllllllllllllllllllllllllwwwwwlllllllllllllllllllll....
................................................................................
.llllllllllllllllllllllllllllllllllllllllllll...................................
......llllllllllllllllllllllllllllllwwwwwwwwwlllllwwwwwwwww.....................
................................................................................
......llllllllllllllllllllllllllllllllllllllllllllw.............................
................................................................................
.lllllllllllllllllllllllllllllllllllllllllllllllllw.............................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
)";

// The keys are the source path, a bare ENTER for the target, another for the list name, and one
// key for each of the two last questions, which need no ENTER.
TEST_F(Dialogue, DrawsItsQuestionsOnBlue) {
    ModelConsole con("C:\\DL\r\r\ryy");
    // Asserted rather than expected, since comparing the pictures would say little if the dialogue
    // had stopped half way.
    ASSERT_EQ(Run(con), Ending::Returned);
    EXPECT_TRUE(ShowsScreen(con.Model(), Answered, AnsweredColours, Colours));
    EXPECT_EQ(con.Model().PaletteEntry0(), 1) << "background 0 shows as blue";
}

// Runs the whole dialogue once per row of the table and compares three things separately: what is
// stored, what is echoed and whether every key was used. The echo and the stored value differ on
// purpose, so they have fields of their own.
TEST_F(Dialogue, TypedAnswersStoredAndEchoed) {
    struct Case {
        std::string keys;
        std::string source, target, listName;
        std::string echoSource, echoTarget;
        int archivesOnly, includeHeader;
    };
    const Case cases[] = {
        {"c:\\files\\\r\r\ryy", "C:\\FILES", "C:\\FILES", "FILES.BBS", "C:\\FILES\\", "C:\\FILES",
         0, 1},
        {"C:\r\rmyfiles.txt\rnN", "C:\\", "C:\\", "MYFILES.TXT", "C:", "C:\\", 1, 0},
        {"C:\\\rD:\rmyfiles.text\r\r\r", "C:\\", "D:\\", "FILES.BBS", "C:\\", "D:\\", 0, 1},
        {"C:\\DL\\\\\rD:\\\r\rYn", "C:\\DL", "D:\\", "FILES.BBS", "C:\\DL\\\\", "D:\\", 0, 0},
        {"  \"C:\\LISTS\"  \r c:\\games \rlist.bbs\rNy", "C:\\LISTS", "C:\\GAMES", "LIST.BBS",
         "C:\\LISTS", "C:\\GAMES", 1, 1},
        // Keys that are not answers are taken and dropped: ESC, a digit, F1, Up.
        {"C:\\DL\r\r\r\x1b"
         "5" +
             std::string("\0;", 2) + std::string("\0H", 2) + "yn",
         "C:\\DL", "C:\\DL", "FILES.BBS", "C:\\DL", "C:\\DL", 0, 0},
        // A path without a drive colon starts over; so does a one-letter one.
        {"C\r\\DL\rC:\\DL\rDL\rC:\\DL\r\r\ryy", "C:\\DL", "C:\\DL", "FILES.BBS", "C:\\DL", "C:\\DL",
         0, 1},
        // Two values on a line: "Redo from start", and the field is asked again (here quoted).
        {"C:\\DL,X\r\"C:\\DL\\\"\r\r\ryy", "C:\\DL", "C:\\DL", "FILES.BBS", "C:\\DL\\", "C:\\DL", 0,
         1},
        // Relative to the drive's current directory: C:DL, then C:DL again inside it. Validation
        // keeps both as the directories it entered, in their DOS form.
        {"C:DL\r\r\ryy", "C:\\DL", "C:\\DL\\DL", "FILES.BBS", "C:DL", "C:DL", 0, 1},
    };
    for (const Case& c : cases) {
        // Names the keys in any failure message, as all the cases share the same checks.
        SCOPED_TRACE(c.keys);
        // The preceding case has overwritten the answers, and the reset also clears the start
        // directory and the list name, so both are set again before the dialogue runs.
        ResetRunState();
        RunState.StartDirectory = "C:\\";
        RunState.ListName = "FILES.BBS";
        // A validated source leaves its drive in that directory. Without going back to the root,
        // C:DL in the last case would be looked up from wherever the case before it ended.
        drives.ChangeTo("C:\\");
        // Every case has its own console, so neither keys left over nor text on the screen can
        // carry into the next one.
        ModelConsole con(c.keys);
        // A failure here ends the whole test, so the cases after it do not run.
        ASSERT_EQ(Run(con), Ending::Returned);
        EXPECT_EQ(RunState.SourcePath, c.source);
        EXPECT_EQ(RunState.TargetPath, c.target);
        EXPECT_EQ(RunState.ListName, c.listName);
        // Column 51 is the first cell after "? ". These are the echoes written once an answer is
        // accepted, in 15 on 0.
        EXPECT_TRUE(con.Shows(10, 51, c.echoSource, 15, 0));
        EXPECT_TRUE(con.Shows(11, 51, c.echoTarget, 15, 0));
        EXPECT_TRUE(con.Shows(14, 51, c.listName, 15, 0));
        EXPECT_EQ(RunState.ArchivesOnly, c.archivesOnly);
        EXPECT_EQ(RunState.IncludeHeader, c.includeHeader);
        EXPECT_EQ(con.keyboard.Remaining(), 0u) << "every key taken, none reused";
    }
}

// The name is aligned at its end, in column 45, and the text before it moves left to make room.
// FILES.BBS has 9 characters and puts "create" in column 8; MYFILES.TXT has 11 and puts it in
// column 6.
TEST_F(Dialogue, RowFourteenIsPlacedByTheListNameLength) {
    RunState.ListName = "MYFILES.TXT";
    // With no keys at all, the dialogue stops while reading the source, yet row 14 is compared.
    // The question for the list name must therefore be on the screen before the first answer is
    // read.
    ModelConsole con("");
    EXPECT_EQ(Run(con), Ending::Ended);  // the input ends at the first question
    EXPECT_TRUE(ShowsRows(
        con.Model(), 14, R"(     create or press ENTER to use MYFILES.TXT :)",
        "....llllllllllllllllllllllllllllllwwwwwwwwwwwlll................................",
        Colours))
        << "the question still ends in column 48";
}

// A bare ENTER and a line of blanks are the same answer, because the outer blanks are dropped and
// both leave an empty source.
TEST_F(Dialogue, EmptySourceAborts) {
    for (const char* keys : {"\r", "     \r"}) {
        ModelConsole con(keys);
        EXPECT_EQ(Run(con), Ending::Ended);
        // Running out of keys gives Ended as well, so this text is what proves that the empty
        // answer stopped the program. It appears in row 11, the row of the target question.
        EXPECT_EQ(con.Text(11, 31, 16), "Program aborted!");
        // The dialogue shows background 0 as blue by setting palette entry 0 to 1; leaving through
        // the abort must put it back to 0.
        EXPECT_EQ(con.Model().PaletteEntry0(), 0);
    }
}

// The name has 3 + 30 = 33 characters. From column 51 it would end in column 83, so the whole echo
// moves to column 1 of row 11 and covers the beginning of the target question.
TEST_F(Dialogue, EchoLongerThanTheRowStartsOnTheNextRow) {
    const std::string longName = "C:\\" + std::string(30, 'A');
    drives.MakeDirectory(std::string(30, 'A'));  // long host name, typed exactly
    // The target is typed and not left empty, so its own echo starts in column 51 of row 11, to
    // the right of the 33 cells checked below.
    ModelConsole con(longName + "\rC:\\DL\r\ryy");
    ASSERT_EQ(Run(con), Ending::Returned);
    EXPECT_TRUE(con.Shows(11, 1, longName.substr(0, 33), 15, 0));
}

// There is one key for two questions. The n answers the first and must be used up by it; if it
// were read again for the header question, the dialogue would return instead of running out of
// input.
TEST_F(Dialogue, TheSecondQuestionWaitsForAKeyOfItsOwn) {
    ModelConsole con("C:\\DL\r\r\rn");
    EXPECT_EQ(Run(con), Ending::Ended);  // input ends while the header question waits
    EXPECT_EQ(RunState.ArchivesOnly, 1);
    // The prompt of the header question is on the screen and the cell after it is blank, so the
    // dialogue stopped at that question without an answer.
    EXPECT_TRUE(con.Shows(18, 49, "? ", 11, 0));
    EXPECT_EQ(con.Text(18, 51, 1), " ");
}

// The banner clears in the 15 on 0 the dialogue left; each path upper-cased, with a "\" after it.
constexpr std::string_view InvalidPath = R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║                             TAVORIN-LEXA v3.0                                ║
║                  File Cataloging System and .DIZ Extractor                   ║
║                           Written for BBS sysops                             ║
╚══════════════════════════════════════════════════════════════════════════════╝




                        Source : C:\DL\
                        Target : C:\NOPE\

                 Invalid source or target directory path.









                          PRESS ANY KEY TO CONTINUE

                         Catalogues ZIP and ARJ files.
)";
// Compared with the banner tests, the cleared rows are 'w' and not '.', because the banner clears
// in the colours current at the call. Only the labels "Source : " and "Target : " are 10; the
// paths after them are white. The message blinks in row 13, and the key prompt is the one text on
// background 1.
constexpr std::string_view InvalidPathColours = R"(
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
cccccccccccccccccccccccccccccctttttttttttttttttccccccccccccccccccccccccccccccccc
ccccccccccccccccccctttttttttttttttttttttttttttttttttttttttttcccccccccccccccccccc
ccccccccccccccccccccccccccccttttttttttttttttttttttcccccccccccccccccccccccccccccc
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwgggggggggwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwgggggggggwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwpppppppppppppppppppppppppwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
)";

// The source exists and the target does not. All five answers are taken before the paths are
// checked, so the list name and both y keys are still needed, and one more key dismisses the
// screen.
TEST_F(Dialogue, MissingTargetShowsTheInvalidPathScreenAndRestarts) {
    // The last key is a zero byte followed by 'A', the two-character form of a special key. The s
    // suffix is needed because a plain literal would be cut off at the zero byte.
    ModelConsole con("c:\\dl\rc:\\nope\r\ryy\0A"s);
    EXPECT_EQ(Run(con), Ending::Restarted);
    EXPECT_TRUE(ShowsScreen(con.Model(), InvalidPath, InvalidPathColours, Colours));
    EXPECT_EQ(con.keyboard.Remaining(), 0u) << "a two-character key counts as the one key";
    // The source's drive was left in the source directory; the restart cleared the run state.
    EXPECT_EQ(drives.CurrentDirectory(), "DL");
    // The handler armed for checking the paths must not stay armed once the run starts over, or a
    // later error would be taken for a path error.
    EXPECT_EQ(RunState.ArmedHandler, Handler::None);
    EXPECT_EQ(RunState.SourcePath, "");
    // Empty, and not the FILES.BBS that SetUp stored: the restart leaves it to the next run to set
    // the name to be offered.
    EXPECT_EQ(RunState.ListName, "");
}

// A list name the run cannot use: the same screen, with the name under the paths, its own
// message and the reason, before any directory is entered.
constexpr std::string_view RefusedListName = R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║                             TAVORIN-LEXA v3.0                                ║
║                  File Cataloging System and .DIZ Extractor                   ║
║                           Written for BBS sysops                             ║
╚══════════════════════════════════════════════════════════════════════════════╝




                        Source : C:\DL\
                        Target : C:\LISTS\
                        List   : MY LIST
                        Invalid file name for the list.

        A list name is one DOS name: up to 8 characters, a dot, up to 3.







                          PRESS ANY KEY TO CONTINUE

                         Catalogues ZIP and ARJ files.
)";
// Three label rows are 10 here, with the list name under the paths. The blinking message is the
// shorter one from column 25, still in row 13, and the reason in row 15 has the colour of the
// questions, 11 on 0.
constexpr std::string_view RefusedListNameColours = R"(
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
cccccccccccccccccccccccccccccctttttttttttttttttccccccccccccccccccccccccccccccccc
ccccccccccccccccccctttttttttttttttttttttttttttttttttttttttttcccccccccccccccccccc
ccccccccccccccccccccccccccccttttttttttttttttttttttcccccccccccccccccccccccccccccc
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwgggggggggwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwgggggggggwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwgggggggggwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwpppppppppppppppppppppppppwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
)";

// Both directories exist, so the list name is the only thing that can be refused; "my list" has a
// blank in it. It ends the run's set-up, unlike myfiles.text in the table above, for which the
// name offered is used without a message.
TEST_F(Dialogue, AListNameTheRunCannotUseShowsWhyAndRestarts) {
    // The last ENTER is the key that dismisses the screen. Without it the input would end while
    // the screen waits for a key, and the dialogue could not reach the restart.
    ModelConsole con("c:\\dl\rc:\\lists\rmy list\ryy\r"s);
    EXPECT_EQ(Run(con), Ending::Restarted);
    EXPECT_TRUE(ShowsScreen(con.Model(), RefusedListName, RefusedListNameColours, Colours));
    // An empty current directory is the root. With a missing target the drive is left in DL, so
    // this shows that the list name is checked before the source directory is entered.
    EXPECT_EQ(drives.CurrentDirectory(), "") << "no directory was entered";
    EXPECT_EQ(RunState.ListName, "");
}

}  // namespace
