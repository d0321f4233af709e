// Every ending of a run: its screen, cell by cell, and what it leaves behind.
#include "screen/exit_screens.h"

#include <gtest/gtest.h>

#include <fstream>

#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "platform/ascii_case.h"
#include "support/model_console.h"
#include "support/scratch_drives.h"

namespace {

class ExitScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRunState();
        drives.MakeDirectory("DL");
        drives.MakeDirectory("LISTS");
        RunState.StartDirectory = "C:\\";
        RunState.SourcePath = "C:\\DL";
        RunState.TargetPath = "C:\\LISTS";
        RunState.TargetPrefix = "C:\\LISTS\\";
        con.Model().SetPaletteEntry(0, 1);
    }
    void TearDown() override { ResetRunState(); }

    template <typename F>
    void ExpectEnd(F screen) {
        EXPECT_THROW(screen(), EndProgram);
    }

    ScratchDrives drives;
    ModelConsole con;
};

TEST_F(ExitScreens, AbortedExit) {
    ExpectEnd(AbortedExit);
    EXPECT_TRUE(con.Shows(11, 22, "         Program aborted!", 30, 0));
    EXPECT_EQ(con.Text(11, 31, 16), "Program aborted!");
    EXPECT_EQ(con.Text(2, 31, 17), "TAVORIN-LEXA v3.0");
    const ScreenModel& m = con.Model();
    EXPECT_EQ(m.PaletteEntry0(), 0);
    EXPECT_EQ(m.CursorRow(), 24);
    EXPECT_EQ(m.CursorColumn(), 1);
    EXPECT_EQ(m.ForegroundValue(), 7);
    EXPECT_EQ(m.BackgroundValue(), 0);
}

TEST_F(ExitScreens, UserAbortDeletesTheDescriptionAndReturnsToTheStart) {
    std::ofstream(drives.Host("LISTS/file_id.diz")) << "partial";
    drives.ChangeTo("C:\\DL");
    ExpectEnd(UserAbortScreen);
    EXPECT_TRUE(con.Shows(12, 22, "OPERATION INCOMPLETE.   USER ABORTED!", 30, 0));
    EXPECT_TRUE(con.Shows(14, 27, "Partial Listing Created.", 30, 0));
    EXPECT_FALSE(std::filesystem::exists(drives.Host("LISTS/file_id.diz")));
    EXPECT_EQ(drives.CurrentDirectory(), "");
    EXPECT_EQ(con.Model().PaletteEntry0(), 0);
    EXPECT_EQ(con.Model().CursorRow(), 24);
}

TEST_F(ExitScreens, DiskErrorScreenCentresTheTargetPath) {
    struct Case { std::string target; int column; };
    // A path of 61 characters would centre at column 0: it starts in column 1 instead.
    for (const Case& c : {Case{"C:\\", 30}, Case{"c:\\downloads", 25}, Case{"C:\\" + std::string(58, 'X'), 1}}) {
        ModelConsole local;
        RunState.TargetPath = c.target;
        ExpectEnd(DiskErrorScreen);
        SCOPED_TRACE(c.target);
        EXPECT_TRUE(local.Shows(14, c.column, "Cannot write to ", 14, 0));
        EXPECT_TRUE(local.Shows(14, c.column + 16, UpperAscii(c.target), 15, 0));
        EXPECT_TRUE(local.Shows(11, 16, "\xC9" + std::string(46, '\xCD') + "\xBB", 12, 0));
        EXPECT_TRUE(local.Shows(18, 16, "\xC8" + std::string(46, '\xCD') + "\xBC", 12, 0));
        EXPECT_TRUE(local.Shows(15, 63, "\xBA", 12, 0));
        EXPECT_TRUE(local.Shows(12, 25, " ABORTED DUE TO A DISK ERROR ", 31, 4));
        EXPECT_TRUE(local.Shows(16, 18, "Check for write-protect or other I/O problem", 10, 0));
        EXPECT_TRUE(local.Shows(17, 18, "or run again with a different target path.", 10, 0));
        EXPECT_EQ(local.Model().PaletteEntry0(), 0);
        EXPECT_EQ(local.Model().CursorRow(), 24);
        EXPECT_EQ(local.Model().CursorColumn(), 1);
        EXPECT_EQ(local.Model().ForegroundValue(), 7);
    }
}

TEST_F(ExitScreens, NoFilesScreenThenOrderlyExit) {
    ExpectEnd(NoFilesScreen);
    EXPECT_TRUE(con.Shows(14, 20, "There are no files in directory: ", 12, 0));
    EXPECT_TRUE(con.Shows(14, 53, "C:\\DL", 15, 0));
    const ScreenModel& m = con.Model();
    EXPECT_EQ(m.CursorRow(), 15);
    EXPECT_EQ(m.CursorColumn(), 1);
    EXPECT_EQ(m.PaletteEntry0(), 0);
    EXPECT_EQ(m.ForegroundValue(), 7);
    EXPECT_EQ(m.BackgroundValue(), 0);
}

TEST_F(ExitScreens, NoArchivesScreen) {
    ExpectEnd(NoArchivesScreen);
    EXPECT_TRUE(con.Shows(14, 13, "No .ZIP or .ARJ archives found in the source directory!", 30, 0));
    EXPECT_EQ(con.Model().CursorRow(), 15);
}

}  // namespace
