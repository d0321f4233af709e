// A whole run at model level: where it starts, how a restart begins afresh, where it returns.
#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include "run/command_line.h"
#include "run/start_directory.h"
#include "runtime/run_state.h"
#include "support/model_console.h"
#include "support/scratch_drives.h"

namespace {

TEST(StartDirectory, FoundFromWhereTheProcessStarted) {
    struct Case {
        const char* startBelow;
        const char* expected;
    };
    const Case cases[] = {
        {"", "C:\\"},
        {"GAMES/RACE2", "C:\\GAMES\\RACE2\\"},
        {"GAMES/RACE-", "C:\\GAMES\\RACE-\\"},
        {"GAMES/V1.2", "C:\\GAMES\\V1.2\\"},
        {"games/Long Name Dir", "C:\\GAMES\\LONGNA~1\\"},
    };
    for (const Case& c : cases) {
        ScratchDrives drives(c.startBelow);
        EXPECT_EQ(DiscoverStartDirectory(), c.expected) << c.startBelow;
    }
}

TEST(StartDirectory, DriveDirectoryIsTheSixtyFourCharacterBuffer) {
    ScratchDrives drives("GAMES/RACE2");
    const std::string buffer = DriveDirectory("C");
    ASSERT_EQ(buffer.size(), 64u);
    EXPECT_EQ(buffer.substr(0, 11), "GAMES\\RACE2");
    EXPECT_EQ(buffer[11], '\0');
    EXPECT_EQ(buffer.substr(12), std::string(52, ' '));
    EXPECT_EQ(DriveDirectory("c"), buffer);
    EXPECT_EQ(DriveDirectory("D"), std::string(1, '\0') + std::string(63, ' '))
        << "a root is empty";
    EXPECT_EQ(DriveDirectory(""), "");
    EXPECT_EQ(DriveDirectory("CD"), "");
    EXPECT_EQ(DriveDirectory("Q"), "") << "a letter without a drive fails the service";
    EXPECT_EQ(CurrentDriveLetter(), "C");
}

class WholeRun : public ::testing::Test {
protected:
    void SetUp() override { SetCommandTail(""); }
    void TearDown() override { ResetRunState(); }
};

TEST_F(WholeRun, RestartBeginsAfreshAndTheRunReturnsToWhereItStarted) {
    ScratchDrives drives("HOME");
    drives.MakeDirectory("DL");
    // Pass 1: another list name, both flags changed, a target that does not exist; any key.
    // Pass 2: the input ends at the list-name question, which the standard report ends.
    ModelConsole con(
        "C:\\DL\rC:\\NOPE\rother.txt\rnnx"
        "C:\\DL\r\r");
    RunSequence();
    EXPECT_TRUE(con.Shows(14, 7, " create or press ENTER to use ", 11, 0));
    EXPECT_TRUE(con.Shows(14, 37, "FILES.BBS", 15, 0))
        << "a name typed before the restart is not offered";
    EXPECT_EQ(RunState.ArmedHandler, Handler::None) << "no handler until the paths are validated";
    EXPECT_EQ(RunState.ArchivesOnly, 0);
    EXPECT_EQ(RunState.IncludeHeader, 1);
    EXPECT_EQ(RunState.StartDirectory, "C:\\HOME\\");
    EXPECT_EQ(con.Text(15, 1, 54), "Input past end of file in module TAVORIN at InputField");
}

TEST_F(WholeRun, AfterARestartTheRunStillReturnsToTheFirstStartDirectory) {
    ScratchDrives drives("HOME");
    drives.MakeDirectory("DL");
    ModelConsole con(
        "C:\\DL\rC:\\NOPE\r\ryyx"
        "C:\\DL\r\r\ryy");
    RunSequence();
    EXPECT_EQ(RunState.StartDirectory, "C:\\HOME\\");
    EXPECT_EQ(drives.CurrentDirectory(), "HOME");
    EXPECT_EQ(con.keyboard.Remaining(), 0u);
}

}  // namespace
