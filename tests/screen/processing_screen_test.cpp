// The processing screen cell by cell, and its fields as the cataloguing updates them.
#include "screen/processing_screen.h"

#include <gtest/gtest.h>

#include "runtime/run_state.h"
#include "screen/frame.h"
#include "support/model_console.h"

namespace {

class Processing : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRunState();
        RunState.ProgressBarText = std::string(40, '\xB2');
        RunState.SourcePath = "c:\\downloads";
        RunState.TargetPrefix = "c:\\lists\\";
        RunState.ListName = "FILES.BBS";
        TitleBanner();
        ProcessingScreen();
    }
    void TearDown() override { ResetRunState(); }
    ModelConsole con;
};

TEST_F(Processing, StaticLayout) {
    const ScreenModel& m = con.Model();
    EXPECT_EQ(m.PaletteEntry0(), 1);
    EXPECT_TRUE(con.Shows(8, 2, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD", 10, 1));
    EXPECT_TRUE(con.Shows(8, 9, " File Totals ", 15, 3));
    EXPECT_TRUE(con.Shows(8, 28, "\xBB", 10, 1));
    EXPECT_TRUE(con.Shows(12, 2, "\xC8", 10, 1));
    EXPECT_TRUE(con.Shows(8, 46, " Path Information ", 15, 3));
    EXPECT_TRUE(con.Shows(8, 78, "\xBB", 10, 1));
    EXPECT_TRUE(con.Shows(13, 9, " Statistics ", 15, 3));
    EXPECT_TRUE(con.Shows(13, 49, " Processing ", 15, 3));
    EXPECT_TRUE(con.Shows(18, 50, " Progress ", 15, 3));
    EXPECT_TRUE(con.Shows(18, 8, " Descriptions ", 15, 3));
    EXPECT_TRUE(con.Shows(20, 2, "\xC8" + std::string(25, '\xCD') + "\xBC", 10, 1));
    EXPECT_TRUE(con.Shows(20, 30, "\xC8" + std::string(47, '\xCD') + "\xBC", 10, 1));
    EXPECT_TRUE(con.Shows(10, 3, std::string(1, ' '), 10, 1)) << "inside the frames: blanks on 1";
    EXPECT_TRUE(con.Shows(25, 1, std::string(79, ' '), 0, 3));
    EXPECT_TRUE(con.Shows(25, 80, " ", 1, 3)) << "column 80 keeps the banner's blank";
    EXPECT_TRUE(con.Shows(19, 32, "0%", 15, 0));
    EXPECT_TRUE(con.Shows(19, 73, "100%", 15, 0));
    EXPECT_TRUE(con.Shows(9, 4, "Files to process :", 11, 0));
    EXPECT_TRUE(con.Shows(11, 4, "Number of ARJ's  :", 11, 0));
    EXPECT_TRUE(con.Shows(9, 32, "Source path : ", 11, 0));
    EXPECT_TRUE(con.Shows(11, 32, "File List   :", 11, 0));
    EXPECT_TRUE(con.Shows(16, 4, "ARJ's Processed  :    ", 11, 0));
    EXPECT_TRUE(con.Shows(15, 26, "0", 15, 0));
    EXPECT_TRUE(con.Shows(16, 26, "0", 15, 0));
    EXPECT_TRUE(con.Shows(14, 32, "File Name   :", 15, 0));
    EXPECT_TRUE(con.Shows(16, 32, "Status      :", 15, 0));
    EXPECT_TRUE(con.Shows(19, 4, "Missing:  ", 11, 0));
    EXPECT_TRUE(con.Shows(19, 17, "Found:", 11, 0));
    EXPECT_TRUE(con.Shows(19, 14, "0", 15, 0));
    EXPECT_TRUE(con.Shows(19, 26, "0", 15, 0));
    EXPECT_TRUE(con.Shows(19, 35, std::string(37, '\xB0'), 15, 0));
    EXPECT_EQ(m.ForegroundValue(), 15);
    EXPECT_EQ(m.BackgroundValue(), 0);
    EXPECT_EQ(con.Text(2, 31, 17), "TAVORIN-LEXA v3.0");
}

TEST_F(Processing, FieldsUpdateInPlace) {
    ShowPaths();
    EXPECT_TRUE(con.Shows(9, 46, "C:\\DOWNLOADS", 15, 0));
    EXPECT_TRUE(con.Shows(10, 46, "C:\\LISTS\\", 15, 0));
    EXPECT_TRUE(con.Shows(11, 46, "FILES.BBS", 15, 0));

    ShowScanCounts(7, 12, 0);
    EXPECT_TRUE(con.Shows(9, 25, " 7 ", 15, 0));
    EXPECT_TRUE(con.Shows(10, 25, "12 ", 15, 0));

    ShowEntry("LONGNAME.ZIP", "123,456");
    ShowEntry("A.ZIP", "12");
    EXPECT_TRUE(con.Shows(14, 46, "A.ZIP" + std::string(15, ' '), 15, 0));
    EXPECT_TRUE(con.Shows(15, 46, "12" + std::string(12, ' '), 15, 0));

    ShowWorking();
    EXPECT_TRUE(con.Shows(16, 46, "Working              ", 10, 0));

    ShowEntryTotals(1, 10, 1, 0, 0, 0);
    EXPECT_TRUE(con.Shows(14, 24, " 10 ", 15, 0));
    EXPECT_TRUE(con.Shows(19, 35, std::string(37, '\xB0'), 15, 0)) << "no bar for 0 cells";
    ShowEntryTotals(1, 9, 2, 0, 18, 1);
    EXPECT_TRUE(con.Shows(14, 24, "  9 ", 15, 0)) << "no 1 left in column 25";
    EXPECT_TRUE(con.Shows(19, 14, " 1", 15, 0)) << "the missing count moves its digit to column 15";
    EXPECT_TRUE(con.Shows(19, 35, std::string(18, '\xB2'), 14, 0));
    EXPECT_TRUE(con.Shows(19, 53, std::string(19, '\xB0'), 15, 0));
    EXPECT_TRUE(con.Shows(15, 25, " 2", 15, 0));

    ShowFinished();
    EXPECT_TRUE(con.Shows(16, 46, "Finished!            ", 11, 0));
    EXPECT_TRUE(con.Shows(21, 34, "FINISHED!", 31, 0));
}

TEST_F(Processing, LongSourcePathsFollowTheTextFitRule) {
    RunState.SourcePath = "C:\\" + std::string(32, 'A');  // 35 characters: to column 80
    ShowPaths();
    EXPECT_EQ(con.Text(9, 46, 35), RunState.SourcePath);
    RunState.SourcePath = "C:\\" + std::string(33, 'B');  // 36: from column 1 of row 10
    ShowPaths();
    EXPECT_TRUE(con.Shows(10, 1, "C:\\BBB", 15, 0));
}

TEST(ScanNotice, OnTheBannerScreen) {
    ModelConsole con;
    ShowScanNotice();
    EXPECT_TRUE(con.Shows(13, 25, "Analyzing And Sorting Files", 11, 0));
    EXPECT_EQ(con.Text(2, 31, 17), "TAVORIN-LEXA v3.0");
}

}  // namespace
