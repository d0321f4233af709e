/*
 * Runs a DosMachine over real directories in a temporary tree and compares its drives and current
 * directories with where the process stands. The drive settings come from a fake environment, but
 * the starting directory is the process's real working directory, so a test sets that before it
 * makes the machine. Changes on the current drive move the process too, while those on another
 * drive leave it where it is. Drives count from 0 for A in CurrentDrive but from 1 in
 * CurrentDirectory, where 0 asks for the current drive.
 */
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "platform/dos/dos_machine.h"
#include "platform/dos/temp_tree.h"
#include "platform/posix/posix_file_system.h"

namespace {

class Directories : public ::testing::Test {
protected:
    Directories() {
        tree_.Dir("c/GAMES/RACE2");
        tree_.Dir("c/download/My Games");
        // Begins with the whole of its neighbour's name, so taking it for something under RACE2 by
        // a bare prefix would show in the start cases.
        tree_.Dir("c/GAMES/RACE2-1.0");
        tree_.Dir("d/DL");
        tree_.Dir("elsewhere");
        tree_.File("c/file.txt");
    }

    DosMachine MachineStartedIn(const std::string& relative,
                                std::map<std::string, std::string> extra = {}) {
        std::filesystem::current_path(tree_.Path(relative));
        // emplace leaves an existing key alone, so a C or D setting passed in extra wins over the
        // one given here.
        extra.emplace("TAVORIN_DRIVE_C", tree_.Path("c"));
        extra.emplace("TAVORIN_DRIVE_D", tree_.Path("d"));
        return DosMachine(fs_, FakeEnvironment(extra));
    }

    static std::string Cwd() { return std::filesystem::current_path().string(); }

    WorkingDirectoryGuard guard_;
    TempTree tree_;
    PosixFileSystem fs_;
};

// A drive's root is reported as the empty string, so a failure becomes a text of its own and
// cannot pass for the root.
std::string Text(const DosResult<std::string>& result) {
    return result ? result.Value() : "error " + std::string(ErrorMessage(result.Error()));
}

TEST_F(Directories, StartFindsTheDriveAndDirectoryHoldingTheWorkingDirectory) {
    const struct {
        std::string startIn;
        int drive;
        std::string directory;
    } cases[] = {
        {"c", 2, ""},
        {"c/GAMES/RACE2", 2, "GAMES\\RACE2"},
        {"c/GAMES/RACE2-1.0", 2, "GAMES\\RACE2-1.0"},
        {"c/download/My Games", 2, "DOWNLOAD\\MYGAME~1"},
        {"d/DL", 3, "DL"},
        {"elsewhere", 2, ""},  // on no drive: C at its root
    };
    for (const auto& c : cases) {
        DosMachine dos = MachineStartedIn(c.startIn);
        EXPECT_EQ(dos.CurrentDrive(), c.drive) << c.startIn;
        EXPECT_EQ(Text(dos.CurrentDirectory(0)), c.directory) << c.startIn;
        EXPECT_EQ(Text(dos.CurrentDirectory(c.drive + 1)), c.directory) << c.startIn;
    }
}

TEST_F(Directories, TheLongestMappedPrefixWinsAndCDefaultsToTheHostRoot) {
    // The start lies under both C (c) and G (c/GAMES); the longer root wins, which leaves RACE2 as
    // the directory and 6 as the drive.
    DosMachine nested =
        MachineStartedIn("c/GAMES/RACE2", {{"TAVORIN_DRIVE_G", tree_.Path("c/GAMES")}});
    EXPECT_EQ(nested.CurrentDrive(), 'G' - 'A');
    EXPECT_EQ(Text(nested.CurrentDirectory(0)), "RACE2");

    tree_.Link("link-to-d", tree_.Path("d"));
    std::filesystem::current_path(tree_.Path("d/DL"));
    // Built without the helper, so that C and D stay unset. C's default / also holds d/DL, but X,
    // resolved through the link, is the longer match.
    DosMachine plain(fs_, FakeEnvironment({{"TAVORIN_DRIVE_X", tree_.Path("link-to-d")},
                                           {"TAVORIN_DRIVE_Y", "relative/dir"},
                                           {"TAVORIN_DRIVE_Z", tree_.Path("nosuch")}}));
    ASSERT_NE(plain.DriveRoot('C'), nullptr);
    EXPECT_EQ(*plain.DriveRoot('C'), "/");
    ASSERT_NE(plain.DriveRoot('x'), nullptr);
    EXPECT_EQ(*plain.DriveRoot('X'), tree_.Path("d"));  // canonicalised
    EXPECT_EQ(plain.CurrentDrive(), 'X' - 'A');
    EXPECT_FALSE(plain.DriveExists('Y'));
    EXPECT_FALSE(plain.DriveExists('Z'));
    EXPECT_EQ(plain.CurrentDirectory('Z' - 'A' + 1).Error(), ErrorCode::PathNotFound);
}

TEST_F(Directories, ChangingAnotherDrivesDirectoryLeavesTheCurrentDriveAndProcessAlone) {
    DosMachine dos = MachineStartedIn("c/GAMES");
    ASSERT_TRUE(dos.ChangeDirectory("D:\\DL"));
    EXPECT_EQ(dos.CurrentDrive(), 2);
    EXPECT_EQ(Text(dos.CurrentDirectory(4)), "DL");
    EXPECT_EQ(Cwd(), tree_.Path("c/GAMES"));
    // A drive-relative path now starts in D's current directory.
    ASSERT_TRUE(dos.ChangeDirectory("D:.."));
    EXPECT_EQ(Text(dos.CurrentDirectory(4)), "");
}

TEST_F(Directories, ChangingTheCurrentDrivesDirectoryMovesTheProcess) {
    DosMachine dos = MachineStartedIn("c");
    ASSERT_TRUE(dos.ChangeDirectory("c:\\download\\mygame~1"));
    EXPECT_EQ(Text(dos.CurrentDirectory(0)), "DOWNLOAD\\MYGAME~1");
    EXPECT_EQ(Cwd(), tree_.Path("c/download/My Games"));
    ASSERT_TRUE(dos.ChangeDirectory("..\\..\\GAMES"));
    ASSERT_TRUE(dos.ChangeDirectory("RACE2"));
    EXPECT_EQ(Text(dos.CurrentDirectory(3)), "GAMES\\RACE2");
    EXPECT_EQ(Cwd(), tree_.Path("c/GAMES/RACE2"));
    ASSERT_TRUE(dos.ChangeDirectory("C:\\"));
    EXPECT_EQ(Cwd(), tree_.Path("c"));
}

TEST_F(Directories, AFailedChangeChangesNothing) {
    // The link leads out of C's root, so C:\OUT is refused although a directory stands behind it.
    tree_.Link("c/out", tree_.Path("elsewhere"));
    DosMachine dos = MachineStartedIn("c/GAMES");
    // From GAMES, ..\.. climbs one level above the root, which is an error rather than a stop at
    // the root.
    const struct {
        std::string path;
        ErrorCode error;
    } cases[] = {
        {"C:\\FILE.TXT", ErrorCode::PathNotFound}, {"C:\\NOSUCH", ErrorCode::PathNotFound},
        {"..\\..", ErrorCode::PathNotFound},       {"E:\\", ErrorCode::PathNotFound},
        {"C:\\OUT", ErrorCode::PathNotFound},      {"C:\\GAMES?", ErrorCode::BadFileName},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dos.ChangeDirectory(c.path).Error(), c.error) << c.path;
        EXPECT_EQ(Text(dos.CurrentDirectory(0)), "GAMES") << c.path;
        EXPECT_EQ(Cwd(), tree_.Path("c/GAMES")) << c.path;
    }
}

TEST_F(Directories, ACurrentDirectoryMustFitSixtyThreeCharacters) {
    // Seven names of eight characters take 7 * 9 - 1 = 62 characters; an eighth is too many.
    std::string host = "c";
    std::string dos = "C:";
    for (char letter = 'A'; letter <= 'H'; ++letter) {
        host += "/" + std::string(8, letter);
        dos += "\\" + std::string(8, letter);
    }
    tree_.Dir(host);
    DosMachine machine = MachineStartedIn("c");
    ASSERT_TRUE(machine.ChangeDirectory(dos.substr(0, dos.size() - 9)));
    EXPECT_EQ(machine.CurrentDirectory(0).Value().size(), 62u);
    EXPECT_EQ(machine.ChangeDirectory(dos).Error(), ErrorCode::PathNotFound);

    // Started that deep, the current directory cannot be reported, but the drive can move up.
    DosMachine deep = MachineStartedIn(host);
    // The machine is made all the same; only the report fails. One level up, seven names are left
    // and their 62 characters fit again.
    EXPECT_EQ(deep.CurrentDirectory(0).Error(), ErrorCode::PathNotFound);
    ASSERT_TRUE(deep.ChangeDirectory(".."));
    EXPECT_EQ(deep.CurrentDirectory(0).Value().size(), 62u);
}

}  // namespace
