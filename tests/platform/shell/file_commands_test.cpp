// IF EXIST, MOVE, TYPE and what the processor prints for what it does not know.
#include <sys/stat.h>

#include "shell_test_support.h"

namespace {

TEST(IfExist, RunsTheRestOfTheLineOnlyWhenTheFileExists) {
    ShellDrives drives;
    WriteFile(drives.C("LISTS/FILES.BBS"), "new");
    WriteFile(drives.C("LISTS/FILES.OLD"), "older");
    // `>nul` belongs to the whole line, so the confirmation that MOVE prints is dropped.
    drives.Run(
        "if exist C:\\LISTS\\FILES.BBS move /y C:\\LISTS\\FILES.BBS C:\\LISTS\\FILES.OLD >nul");
    EXPECT_FALSE(fs::exists(drives.C("LISTS/FILES.BBS")));
    EXPECT_EQ(ReadFileText(drives.C("LISTS/FILES.OLD")), "new");

    // Nothing to move: nothing happens, and nothing is printed.
    EXPECT_EQ(drives.Run("if exist C:\\LISTS\\file_id.diz move /y C:\\LISTS\\file_id.diz "
                         "C:\\LISTS\\file_id.old"),
              "");
    // The old file surviving under its own name shows that the skipped MOVE had no effect.
    EXPECT_EQ(TreeOf(drives.C("LISTS")), std::vector<std::string>{"FILES.OLD"});

    EXPECT_EQ(drives.Run("IF NOT EXIST C:\\LISTS\\NONE TYPE C:\\LISTS\\FILES.OLD"), "new");
    EXPECT_EQ(drives.Run("if exist C:\\LISTS type C:\\LISTS\\FILES.OLD"),
              "");  // a directory does not count
    // The file exists here, so the error comes from the missing command after the name and not
    // from the look-up.
    EXPECT_EQ(drives.Run("if exist C:\\LISTS\\FILES.OLD"), "Syntax error\r\n");
}

// A look-up that fails at any host call answers neither way: IF NOT EXIST never runs the line's
// command for a file that is there, and the failure is printed instead.
TEST(IfExist, AFailedLookUpIsNoAnswer) {
    ShellDrives drives;
    WriteFile(drives.C("LISTS/FILES.BBS"), "listing");
    const std::string line = "if not exist C:\\LISTS\\FILES.BBS type C:\\LISTS\\FILES.BBS";
    int told = 0;
    // Each turn makes a later host call fail. Once `nth` is larger than the number of calls the
    // command makes, nothing is injected and that run must behave normally, which ends the loop.
    for (int nth = 1;; ++nth) {
        drives.Faults().FailCall(nth, EIO);
        const std::string printed = drives.Run(line);
        if (!drives.Faults().Injected()) {
            EXPECT_EQ(printed, "");
            break;
        }
        // The command after the condition would print the file's text, so finding `listing` in the
        // output means that the failed look-up was taken for a missing file.
        EXPECT_EQ(printed.find("listing"), std::string::npos) << "call " << nth;
        told += printed.empty() ? 0 : 1;
    }
    // A failure may pass without a message on some calls, but at least one must be reported;
    // otherwise the loop would prove nothing about the message.
    EXPECT_GT(told, 0);
}

TEST(Move, WithinADriveReplacesTheTargetAndFindsNamesInAnyCase) {
    ShellDrives drives;
    WriteFile(drives.C("LISTS/file_id.diz"), "description");
    WriteFile(drives.C("LISTS/File_Id.Old"), "stale");
    // The confirmation repeats both names as they were typed, not as the host spells them.
    EXPECT_EQ(drives.Run("move /y C:\\LISTS\\FILE_ID.DIZ C:\\LISTS\\file_id.old"),
              "C:\\LISTS\\FILE_ID.DIZ => C:\\LISTS\\file_id.old [ok]\r\n");
    // The existing entry is reused under its own host name.
    EXPECT_EQ(TreeOf(drives.C("LISTS")), std::vector<std::string>{"File_Id.Old"});
    EXPECT_EQ(ReadFileText(drives.C("LISTS/File_Id.Old")), "description");

    // Into a directory: the file keeps its name.
    fs::create_directories(drives.C("KEEP"));
    // The name is typed in capitals, yet the file arrives as `File_Id.Old`: the host spelling is
    // what is kept.
    drives.Run("move c:\\lists\\FILE_ID.OLD c:\\keep");
    EXPECT_EQ(ReadFileText(drives.C("KEEP/File_Id.Old")), "description");
}

// A symlink named as the destination, whatever it leads to and in whatever letter case, is
// neither moved into nor replaced: the file stays where it was, and so does what the link names.
TEST(Move, RefusesASymlinkNamedAsTheDestination) {
    ShellDrives drives;
    fs::create_directories(drives.C("AREA2"));
    WriteFile(drives.C("AREA2/FILES.BBS"), "another listing");
    WriteFile(drives.C("victim"), "victim");
    // The links lead to a directory, to a file and to nothing. They are relative, so they resolve
    // from `LISTS`.
    for (const char* link : {"../AREA2", "../victim", "../nothing"}) {
        SCOPED_TRACE(link);
        WriteFile(drives.C("LISTS/FILES.BBS"), "older");
        // Removes the link itself and never its target, so `AREA2` and `victim` survive from turn
        // to turn. On the first turn there is nothing to remove.
        fs::remove(drives.C("LISTS/files.old"));
        fs::create_symlink(link, drives.C("LISTS/files.old"));
        EXPECT_EQ(drives.Run("move /y C:\\LISTS\\FILES.BBS C:\\LISTS\\FILES.OLD"),
                  "Access denied\r\n");
        EXPECT_EQ(ReadFileText(drives.C("LISTS/FILES.BBS")), "older");
        EXPECT_EQ(fs::read_symlink(drives.C("LISTS/files.old")), link);
    }
    EXPECT_EQ(ReadFileText(drives.C("AREA2/FILES.BBS")), "another listing");
    EXPECT_EQ(ReadFileText(drives.C("victim")), "victim");
    // Writing through the dangling link would have created this file.
    EXPECT_FALSE(fs::exists(drives.C("nothing")));
}

// A move between two file systems is a copy and a delete, with the file's time kept.
TEST(Move, AcrossFileSystemsCopiesThenDeletes) {
    if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no second file system at /dev/shm";
    ShellDrives drives("/dev/shm");
    // Two paths can still lie on one file system, in which case the move would be a plain rename
    // and this test would not exercise the copy.
    if (const std::string why = WhyNotTwoFileSystems(drives); !why.empty()) GTEST_SKIP() << why;

    WriteFile(drives.C("a.txt"), std::string(200000, 'z'));
    // A time far from the present, so that a copy stamped with the current time could not pass for
    // one that kept the source's.
    fs::last_write_time(drives.C("a.txt"), fs::file_time_type(std::chrono::seconds(0)) +
                                               std::chrono::hours(24 * 9000));
    // Read back instead of reusing the value set, since a file system may store times more
    // coarsely.
    const auto modified = fs::last_write_time(drives.C("a.txt"));
    WriteFile(drives.D("b.txt"), "old");
    EXPECT_EQ(drives.Run("move /y C:\\A.TXT D:\\B.TXT"), "C:\\A.TXT => D:\\B.TXT [ok]\r\n");
    EXPECT_FALSE(fs::exists(drives.C("a.txt")));
    EXPECT_EQ(ReadFileText(drives.D("b.txt")), std::string(200000, 'z'));
    EXPECT_EQ(fs::last_write_time(drives.D("b.txt")), modified);
    EXPECT_EQ(TreeOf(drives.D()), std::vector<std::string>{"b.txt"});  // no temporary left
}

TEST(Move, AcrossDrivesOnOneFileSystem) {
    ShellDrives drives;
    WriteFile(drives.C("a.txt"), "a");
    // The target is the root of the drive, a directory, so the file keeps its name there.
    drives.Run("MOVE /Y C:\\a.txt D:\\");
    EXPECT_FALSE(fs::exists(drives.C("a.txt")));
    EXPECT_EQ(ReadFileText(drives.D("a.txt")), "a");
}

TEST(Move, FailuresPrintTheMessageAndChangeNothing) {
    ShellDrives drives;
    WriteFile(drives.C("a.txt"), "a");
    fs::create_directories(drives.C("dir"));
    // The cases share one tree and run in order, so each relies on the earlier ones having changed
    // nothing. `dir` is there to be refused as a source.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"move /y C:\\none.txt C:\\b.txt", "File not found\r\n"},
        {"move /y C:\\a.txt C:\\nowhere\\b.txt", "Path not found\r\n"},
        {"move /y C:\\a.txt", "Required parameter missing\r\n"},
        {"move /y C:\\a.txt C:\\b C:\\c", "Too many parameters - C:\\c\r\n"},
        {"move /q C:\\a.txt C:\\b", "Invalid switch - /q\r\n"},
        {"move /y C:\\dir C:\\b", "Access denied\r\n"},
        {"move /y C:\\a.txt nul", "Access denied\r\n"},
        {"move /y C:\\a.txt Q:\\b", "Path not found\r\n"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(drives.Run(text), message) << text;
    }
    // Checked once after all the cases: a stray `b`, `b.txt` or `nul` from any of them would show
    // up here.
    EXPECT_EQ(TreeOf(drives.C()), (std::vector<std::string>{"a.txt", "dir"}));
}

TEST(Type, CopiesTheBytesUpToCtrlZ) {
    ShellDrives drives;
    // The text is split after `\x1A` because the `a` and `f` of `after` are hex digits and would
    // be read as part of the escape. The length counts 19 bytes before Ctrl-Z, the Ctrl-Z itself
    // and 5 after it: 25.
    WriteFile(drives.C("LISTS/FILES.BBS"), std::string("line 1\r\n\xB0\xB1 line 2\r\n\x1A"
                                                       "after",
                                                       25));
    EXPECT_EQ(drives.Run("type c:\\lists\\files.bbs"),
              std::string("line 1\r\n\xB0\xB1 line 2\r\n"));
    EXPECT_EQ(drives.Run("type c:\\lists\\files.bbs > c:\\copy"), "");
    EXPECT_EQ(ReadFileText(drives.C("copy")), std::string("line 1\r\n\xB0\xB1 line 2\r\n"));
    drives.Run("type c:\\lists\\files.bbs >> c:\\copy");
    // Appending adds the same 19 bytes again, giving 38; neither copy carries the Ctrl-Z.
    EXPECT_EQ(ReadFileText(drives.C("copy")).size(), 2 * 19u);
    EXPECT_EQ(drives.Run("TYPE C:\\LISTS\\FILES.BBS >NUL"), "");
    // `NUL` is a device in any letter case, so redirecting to it must not leave a host file of
    // that name.
    EXPECT_FALSE(fs::exists(drives.C("NUL")));
    EXPECT_FALSE(fs::exists(drives.C("nul")));
}

TEST(Type, Failures) {
    ShellDrives drives;
    EXPECT_EQ(drives.Run("type c:\\none"), "File not found\r\n");
    // A missing directory on the way is told apart from a missing file in a directory that exists.
    EXPECT_EQ(drives.Run("type c:\\none\\x"), "Path not found\r\n");
    EXPECT_EQ(drives.Run("type"), "Required parameter missing\r\n");
    EXPECT_EQ(drives.Run("type nul"), "");
}

TEST(Redirection, ALinkLeadingOutOfTheDriveIsNotWrittenThrough) {
    ShellDrives drives;
    WriteFile(drives.Scratch() / "outside", "outside the drive");
    fs::create_symlink(drives.Scratch() / "outside", drives.C("link"));
    EXPECT_EQ(drives.Run("dir > C:\\LINK"), "File creation error\r\n");
    // Appending is tried as well as replacing, since either would reach the file outside if the
    // link were followed.
    EXPECT_EQ(drives.Run("dir >> C:\\LINK"), "File creation error\r\n");
    EXPECT_EQ(ReadFileText(drives.Scratch() / "outside"), "outside the drive");
}

TEST(UnknownCommand, PrintsBadCommandToItsOutputAndNothingElse) {
    ShellDrives drives;
    EXPECT_EQ(drives.Run("del c:\\x"), "Bad command or file name\r\n");
    // The message is ordinary output, so it follows the redirection into the file and nothing is
    // left to print.
    EXPECT_EQ(drives.Run("format c: > c:\\out"), "");
    EXPECT_EQ(ReadFileText(drives.C("out")), "Bad command or file name\r\n");
    // The line is just another unknown command: no host shell expands `$(...)`, and its message
    // goes to `nul`.
    EXPECT_EQ(drives.Run("$(touch c:\\x) > nul"), "");
    EXPECT_EQ(drives.Run("   "), "");
    // Only the redirection's own file exists, so none of the unknown commands, nor the blank line,
    // made anything on the drive.
    EXPECT_EQ(TreeOf(drives.C()), std::vector<std::string>{"out"});
}

}  // namespace
