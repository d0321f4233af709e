// Linux is not DOS: what another user can plant in a file's place (a symlink, a FIFO) never
// gets the processor's output and never makes it wait, and a listing cut short by a failed host
// call never ends with DIR's summary lines.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <regex>

#include "platform/archive/zip/zip_builder.h"
#include "shell_test_support.h"

namespace {

// A regression here would hang rather than fail: the alarm ends the test instead.
class NoWaiting {
public:
    NoWaiting() { ::alarm(10); }
    ~NoWaiting() { ::alarm(0); }
};

const std::string Description = "Game One v1.0\r\n";

class HostRules : public ::testing::Test {
public:
    void SetUp() override {
        fs::create_directories(drives.C("DL"));
        fs::create_directories(drives.C("LISTS"));
        WriteFile(drives.C("victim.txt"), "victim");
    }
    void MakeFifo(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); }
    void MakeZip(const fs::path& path) {
        const std::vector<std::uint8_t> diz(Description.begin(), Description.end());
        WriteFileBytes(path, ziptest::BuildZip({ziptest::StoredMember("FILE_ID.DIZ", diz)}));
    }
    std::string Victim() { return ReadFileText(drives.C("victim.txt")); }

    ShellDrives drives;
    const NoWaiting guard;
};

TEST_F(HostRules, APlantedSymlinkOrFifoIsNoRedirectTarget) {
    const struct {
        const char* what;
        void (*plant)(HostRules&, const fs::path&);
    } places[] = {
        {"a symlink to a file of the drive",
         [](HostRules& t, const fs::path& p) { fs::create_symlink(t.drives.C("victim.txt"), p); }},
        {"a dangling symlink",
         [](HostRules& t, const fs::path& p) { fs::create_symlink(t.drives.C("none"), p); }},
        {"a FIFO", [](HostRules& t, const fs::path& p) { t.MakeFifo(p); }},
    };
    WriteFile(drives.C("x.txt"), "text");
    for (const auto& place : places) {
        for (const char* command :
             {"dir /a:-d /on C:\\DL > C:\\LISTS\\dirtemp", "dir C:\\DL >> C:\\LISTS\\dirtemp",
              "type C:\\X.TXT >C:\\LISTS\\DIRTEMP"}) {
            SCOPED_TRACE(std::string(place.what) + ": " + command);
            fs::remove(drives.C("LISTS/dirtemp"));
            place.plant(*this, drives.C("LISTS/dirtemp"));
            EXPECT_EQ(drives.Run(command), "File creation error\r\n");
            EXPECT_EQ(Victim(), "victim");
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(drives.C("LISTS/dirtemp"))));
        }
    }
}

TEST_F(HostRules, AFifoInAFilesPlaceIsNeverWaitedOn) {
    MakeFifo(drives.C("DL/GAME.ZIP"));
    MakeFifo(drives.C("DL/GAME.ARJ"));
    MakeFifo(drives.C("DL/TEXT.TXT"));
    MakeZip(drives.C("DL/GOOD.ZIP"));
    MakeFifo(drives.C("LISTS/FILE_ID.DIZ"));
    const struct {
        const char* command;
        const char* printed;
    } cases[] = {
        {"pkunzip C:\\DL\\GAME.ZIP FILE_ID.DIZ C:\\DL",
         "Searching: C:\\DL\\GAME.ZIP\r\n  Extracting: FILE_ID.DIZ  failed: not an archive\r\n"},
        {"ARJ e -y C:\\DL\\GAME.ARJ FILE_ID.DIZ C:\\DL",
         "Searching: C:\\DL\\GAME.ARJ\r\n  Extracting: FILE_ID.DIZ  failed: not an archive\r\n"},
        {"pkunzip C:\\DL\\GOOD.ZIP FILE_ID.DIZ C:\\LISTS",
         "Searching: C:\\DL\\GOOD.ZIP\r\n  Extracting: FILE_ID.DIZ  failed: write failed\r\n"},
        {"type C:\\DL\\TEXT.TXT", "General failure\r\n"},
        {"move /y C:\\DL\\GOOD.ZIP C:\\LISTS\\FILE_ID.DIZ", "General failure\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(drives.Run(c.command), c.printed) << c.command;
    EXPECT_EQ(TreeOf(drives.C("DL")),
              (std::vector<std::string>{"GAME.ARJ", "GAME.ZIP", "GOOD.ZIP", "TEXT.TXT"}));
    // DIR lists a FIFO as it lists any file: it only looks at it.
    EXPECT_NE(drives.Run("dir /a:-d /on C:\\DL").find("\r\nGAME     ZIP             0 "),
              std::string::npos);
}

TEST_F(HostRules, MoveNeverReplacesASymlink) {
    WriteFile(drives.C("LISTS/FILES.BBS"), "listing");
    fs::create_symlink(drives.C("victim.txt"), drives.C("LISTS/FILES.OLD"));
    EXPECT_EQ(drives.Run("move /y C:\\LISTS\\FILES.BBS C:\\LISTS\\FILES.OLD"), "Access denied\r\n");
    EXPECT_EQ(Victim(), "victim");
    EXPECT_TRUE(fs::is_symlink(drives.C("LISTS/FILES.OLD")));
    EXPECT_EQ(ReadFileText(drives.C("LISTS/FILES.BBS")), "listing");
}

// A move between file systems, failing at each host call in turn: the source stays whole until
// the target is complete, and no temporary file is ever left.
TEST(HostRulesMove, EveryFailingCallOfACopyingMoveLeavesNoHalfFile) {
    if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no second file system at /dev/shm";
    ShellDrives drives("/dev/shm");
    if (const std::string why = WhyNotTwoFileSystems(drives); !why.empty()) GTEST_SKIP() << why;
    const std::string bytes(150000, 'm');
    for (const bool unnamed : {true, false}) {
        for (const bool replacing : {false, true}) {
            for (int nth = 1;; ++nth) {
                SCOPED_TRACE(std::string(unnamed ? "unnamed" : "hidden") +
                             (replacing ? ", replacing" : "") + ", call " + std::to_string(nth));
                WriteFile(drives.C("A.TXT"), bytes);
                fs::remove(drives.D("B.TXT"));
                if (replacing) WriteFile(drives.D("B.TXT"), "old");
                drives.Faults().Lacks(HostCall::OpenUnnamed, unnamed ? 0 : EOPNOTSUPP);
                drives.Faults().FailCall(nth, EIO);
                const bool moved =
                    drives.Run("move /y C:\\A.TXT D:\\B.TXT") == "C:\\A.TXT => D:\\B.TXT [ok]\r\n";
                const bool injected = drives.Faults().Injected();
                const auto left = TreeOf(drives.D());
                const bool complete = left == std::vector<std::string>{"B.TXT"} &&
                                      ReadFileText(drives.D("B.TXT")) == bytes;
                if (moved) {
                    EXPECT_TRUE(complete);
                    EXPECT_FALSE(fs::exists(drives.C("A.TXT")));
                } else {
                    EXPECT_TRUE(injected);
                    EXPECT_TRUE(ReadFileText(drives.C("A.TXT")) ==
                                bytes);  // whole, even beside a complete copy
                }
                if (!complete) {
                    EXPECT_EQ(left, replacing ? std::vector<std::string>{"B.TXT"}
                                              : std::vector<std::string>{});
                    if (replacing) {
                        EXPECT_EQ(ReadFileText(drives.D("B.TXT")), "old");
                    }
                }
                if (!injected) break;
            }
        }
    }
}

// The free space of a shared disk changes from moment to moment. (A last line cut short in its
// line end goes too.)
std::string WithoutFreeBytes(const std::string& listing) {
    return std::regex_replace(listing, std::regex(" *[0-9,]+ bytes free(\r\n)?$"), "");
}

class DirFailures : public HostRules {
protected:
    void SetUp() override {
        HostRules::SetUp();
        for (const char* name : {"game1.zip", "game2.arj", "readme.txt", "My Long Name.zip"}) {
            WriteFile(drives.C(std::string("DL/") + name), name);
        }
        drives.Run(Command);
        healthy = WithoutFreeBytes(ReadFileText(drives.C("LISTS/dirtemp")));
        ASSERT_NE(healthy.find(" file(s) "), std::string::npos);
    }
    static constexpr const char* Command = "dir /a:-d /on C:\\DL > C:\\LISTS\\dirtemp";
    std::string healthy;  // without the last line
};

TEST_F(DirFailures, AFailedWriteOfTheOutputEndsItWithoutTheSummary) {
    const std::pair<int, std::string> failures[] = {{ENOSPC, "Insufficient disk space\r\n"},
                                                    {EIO, "General failure writing drive C\r\n"}};
    for (const auto& [error, message] : failures) {
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(message) + "at write " + std::to_string(nth));
            drives.Faults().FailCall(nth, error, HostCall::Write);
            const std::string printed = drives.Run(Command);
            const std::string listing = ReadFileText(drives.C("LISTS/dirtemp"));
            if (!drives.Faults().Injected()) {
                EXPECT_EQ(printed, "");
                EXPECT_EQ(WithoutFreeBytes(listing), healthy);
                break;
            }
            // Cut short, and never complete with its last line.
            EXPECT_EQ(printed, message);
            EXPECT_FALSE(listing.ends_with(" bytes free\r\n")) << listing;
            EXPECT_TRUE(healthy.starts_with(WithoutFreeBytes(listing))) << listing;
        }
    }
}

// Any host call fails, the directory's reading among them: a listing with its summary lines is
// the whole listing; any other says why it stopped.
TEST_F(DirFailures, AListingWithItsSummaryIsWhole) {
    int readFailures = 0;
    for (int nth = 1;; ++nth) {
        SCOPED_TRACE("call " + std::to_string(nth));
        fs::remove(drives.C("LISTS/dirtemp"));
        drives.Faults().FailCall(nth, EIO);
        const std::string printed = drives.Run(Command);
        const std::string listing = ReadFileText(drives.C("LISTS/dirtemp"));
        if (!drives.Faults().Injected()) break;
        if (listing.find(" bytes free\r\n") != std::string::npos) {
            EXPECT_EQ(WithoutFreeBytes(listing), healthy);
        } else {
            EXPECT_NE(printed + listing, "");
        }
        if (listing == "General failure reading drive C\r\n") ++readFailures;
    }
    EXPECT_GT(readFailures, 0);
}

// The heading names the directory by its DOS names, which a parent that cannot be read does not
// give: whatever call fails, a listing that has its heading has the right one.
TEST(DirHeading, NeverGuessedFromTheHostNames) {
    ShellDrives drives;
    WriteFile(drives.C("Down Loads/game1.zip"), "game");
    for (int nth = 1;; ++nth) {
        SCOPED_TRACE("call " + std::to_string(nth));
        drives.Faults().FailCall(nth, EIO);
        const std::string printed = drives.Run("dir /a:-d /on C:\\DOWNLO~1");
        if (printed.find(" Directory of ") != std::string::npos) {
            EXPECT_NE(printed.find(" Directory of C:\\DOWNLO~1\r\n"), std::string::npos)
                << printed;
        }
        if (!drives.Faults().Injected()) {
            EXPECT_NE(printed.find(" bytes free"), std::string::npos) << printed;
            break;
        }
    }
}

}  // namespace
