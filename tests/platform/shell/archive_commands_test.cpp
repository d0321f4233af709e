// PKUNZIP and ARJ as the catalogue runs them: FILE_ID.DIZ is in the target directory exactly
// when the archive holds one at its root, and nothing is ever written anywhere else.
#include "shell_test_support.h"

namespace {

const std::string Description = "Game One v1.0\r\nA fine game.\r\n";

class ArchiveCommands : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(drives.C("DL"));
        fs::create_directories(drives.C("LISTS"));
        source = drives.Scratch() / "source";
        fs::create_directories(source);
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (test != "FixtureArchives" && RunTool({"zip", "-v"}, source) != 0) {
            GTEST_SKIP() << "zip is not installed";
        }
    }

    // An archive in C:\DL made by the host tool from files written in a source folder.
    void MakeArchive(const std::vector<std::string>& tool, const std::string& archive,
                     const std::vector<std::pair<std::string, std::string>>& members) {
        std::vector<std::string> words = tool;
        words.push_back(drives.C("DL/" + archive).string());
        for (const auto& [name, bytes] : members) {
            WriteFile(source / name, bytes);
            words.push_back(name);
        }
        ASSERT_EQ(RunTool(words, source), 0) << "cannot run " << tool.front();
        fs::remove_all(source);
        fs::create_directories(source);
    }
    void MakeZip(const std::string& archive,
                 const std::vector<std::pair<std::string, std::string>>& members) {
        MakeArchive({"zip", "-X", "-q"}, archive, members);
    }

    std::vector<std::string> Lists() { return TreeOf(drives.C("LISTS")); }

    ShellDrives drives;
    fs::path source;
};

TEST_F(ArchiveCommands, PkunzipExtractsTheDescriptionUnderTheNameAsWritten) {
    MakeZip("GAME1.ZIP", {{"file_id.diz", Description}, {"GAME.EXE", "MZ..."}});
    const std::string printed = drives.Run("pkunzip C:\\DL\\GAME1.ZIP FILE_ID.DIZ C:\\LISTS >nul ");
    EXPECT_EQ(printed, "");
    EXPECT_EQ(Lists(), std::vector<std::string>{"FILE_ID.DIZ"});
    EXPECT_EQ(ReadFileText(drives.C("LISTS/FILE_ID.DIZ")), Description);
    EXPECT_EQ(TreeOf(drives.C("DL")), std::vector<std::string>{"GAME1.ZIP"});

    // Unredirected, the program says what it did.
    fs::remove(drives.C("LISTS/FILE_ID.DIZ"));
    EXPECT_EQ(drives.Run("PKUNZIP.EXE c:\\dl\\game1 FILE_ID.DIZ c:\\lists\\"),
              "Searching: C:\\DL\\GAME1\r\n  Extracting: FILE_ID.DIZ  OK\r\n");
}

TEST_F(ArchiveCommands, AnExistingDescriptionIsReplacedUnderItsOwnEntry) {
    MakeZip("GAME1.ZIP", {{"FILE_ID.DIZ", Description}});
    WriteFile(drives.C("LISTS/file_id.diz"), "an old description that is longer");
    drives.Run("pkunzip C:\\DL\\GAME1.ZIP FILE_ID.DIZ C:\\LISTS >nul ");
    EXPECT_EQ(Lists(), std::vector<std::string>{"file_id.diz"});
    EXPECT_EQ(ReadFileText(drives.C("LISTS/file_id.diz")), Description);
}

TEST_F(ArchiveCommands, NothingIsWrittenWithoutAMemberAtTheRoot) {
    MakeZip("NODIZ.ZIP", {{"README.TXT", "read me"}});
    MakeZip("SUBDIR.ZIP", {{"README.TXT", "read me"}, {"INFO/FILE_ID.DIZ", Description}});
    WriteFile(drives.C("DL/BROKEN.ZIP"), "PK\x03\x04 this is not an archive");
    MakeZip("GOOD.ZIP", {{"FILE_ID.DIZ", Description}});
    const std::string good = ReadFileText(drives.C("DL/GOOD.ZIP"));
    WriteFile(drives.C("DL/TRUNC.ZIP"), good.substr(0, good.size() / 2));
    WriteFile(drives.C("DL/FLIPPED.ZIP"), [&] {
        std::string bytes = good;
        bytes[bytes.find("PK\x01\x02") - 1] ^= 0x55;  // the member's last data byte
        return bytes;
    }());
    for (const char* archive :
         {"NODIZ.ZIP", "SUBDIR.ZIP", "BROKEN.ZIP", "TRUNC.ZIP", "FLIPPED.ZIP", "MISSING.ZIP"}) {
        drives.Run(std::string("pkunzip C:\\DL\\") + archive + " FILE_ID.DIZ C:\\LISTS >nul ");
        EXPECT_EQ(Lists(), std::vector<std::string>{}) << archive;
    }
    EXPECT_EQ(drives.Run("pkunzip C:\\DL\\NODIZ.ZIP FILE_ID.DIZ C:\\LISTS"),
              "Searching: C:\\DL\\NODIZ.ZIP\r\nWarning! FILE_ID.DIZ not found or no match\r\n");
}

TEST_F(ArchiveCommands, ANameWithAPathOrATargetThatIsNoDirectoryWritesNothing) {
    MakeZip("GAME1.ZIP", {{"FILE_ID.DIZ", Description}});
    WriteFile(drives.C("LISTS/afile"), "x");
    const auto before = TreeOf(drives.Scratch());
    for (const char* command : {
             "pkunzip C:\\DL\\GAME1.ZIP ..\\FILE_ID.DIZ C:\\LISTS",
             "pkunzip C:\\DL\\GAME1.ZIP C:\\FILE_ID.DIZ C:\\LISTS",
             "pkunzip C:\\DL\\GAME1.ZIP FILE_ID.DIZ C:\\LISTS\\afile",
             "pkunzip C:\\DL\\GAME1.ZIP FILE_ID.DIZ C:\\LISTS\\nowhere",
             "pkunzip C:\\DL\\GAME1.ZIP FILE_ID.DIZ C:\\..\\..",
             "pkunzip C:\\DL\\GAME1.ZIP NUL C:\\LISTS",
             "pkunzip C:\\DL\\GAME1.ZIP FILE_ID.DIZ Q:\\",
             "pkunzip C:\\DL\\GAME1.ZIP *.DIZ C:\\LISTS",
         }) {
        drives.Run(command);
        EXPECT_EQ(TreeOf(drives.Scratch()), before) << command;
    }
}

// A drive root as the source gives two backslashes in a row; a drive root as the target has its
// own backslash.
TEST_F(ArchiveCommands, DriveRootsAsSourceAndTarget) {
    MakeZip("GAME1.ZIP", {{"FILE_ID.DIZ", Description}});
    fs::rename(drives.C("DL/GAME1.ZIP"), drives.C("GAME1.ZIP"));
    drives.Run("pkunzip C:\\\\GAME1.ZIP FILE_ID.DIZ D:\\ >nul ");
    EXPECT_EQ(ReadFileText(drives.D("FILE_ID.DIZ")), Description);
}

// A link in the member's place is never written through nor replaced, whether it leads out of
// the drive or stays inside it: the extraction fails and both are left as they were.
TEST_F(ArchiveCommands, LinksInTheTargetAreNeverWrittenThrough) {
    MakeZip("GAME1.ZIP", {{"FILE_ID.DIZ", Description}});
    WriteFile(drives.Scratch() / "outside", "outside the drive");
    fs::create_symlink(drives.Scratch() / "outside", drives.C("LISTS/file_id.diz"));
    drives.Run("pkunzip C:\\DL\\GAME1.ZIP FILE_ID.DIZ C:\\LISTS >nul ");
    EXPECT_EQ(ReadFileText(drives.Scratch() / "outside"), "outside the drive");

    fs::remove(drives.C("LISTS/file_id.diz"));
    WriteFile(drives.C("keep.txt"), "keep");
    fs::create_symlink(drives.C("keep.txt"), drives.C("LISTS/file_id.diz"));
    EXPECT_EQ(
        drives.Run("pkunzip C:\\DL\\GAME1.ZIP FILE_ID.DIZ C:\\LISTS"),
        "Searching: C:\\DL\\GAME1.ZIP\r\n  Extracting: FILE_ID.DIZ  failed: write failed\r\n");
    EXPECT_EQ(ReadFileText(drives.C("keep.txt")), "keep");
    EXPECT_TRUE(fs::is_symlink(drives.C("LISTS/file_id.diz")));
    // Nothing left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(drives.C("LISTS")), fs::directory_iterator()),
              1);
}

// Nothing typed is ever read by a shell: such words are names like any other.
TEST_F(ArchiveCommands, ShellCharactersChangeNothing) {
    MakeZip("GAME1.ZIP", {{"FILE_ID.DIZ", Description}});
    const auto before = TreeOf(drives.Scratch());
    for (const char* command : {
             "pkunzip C:\\DL\\GAME1.ZIP $(touch${IFS}pwned) C:\\LISTS",
             "pkunzip C:\\DL\\GAME1.ZIP FILE_ID.DIZ;touch${IFS}pwned C:\\LISTS",
             "pkunzip C:\\DL\\GAME1.ZIP `touch${IFS}pwned` C:\\LISTS",
             "pkunzip C:\\DL\\GAME1.ZIP;touch${IFS}pwned FILE_ID.DIZ C:\\LISTS",
             "ARJ e -y C:\\DL\\$(touch${IFS}pwned).ARJ FILE_ID.DIZ C:\\LISTS",
         }) {
        drives.Run(command);
        EXPECT_EQ(TreeOf(drives.Scratch()), before) << command;
        EXPECT_FALSE(fs::exists(fs::current_path() / "pwned")) << command;
    }
}

TEST_F(ArchiveCommands, ArjExtractsFromArchivesMadeByArj) {
    if (!RunTool({"arj"}, source)) GTEST_SKIP() << "arj is not installed";
    MakeArchive({"arj", "a", "-y", "-m1"}, "GAME2.ARJ",
                {{"FILE_ID.DIZ", Description}, {"GAME.EXE", "MZ"}});
    MakeArchive({"arj", "a", "-y"}, "NODIZ.ARJ", {{"README.TXT", "read me"}});
    drives.Run("ARJ e -y C:\\DL\\NODIZ.ARJ FILE_ID.DIZ C:\\LISTS >nul");
    EXPECT_EQ(Lists(), std::vector<std::string>{});
    drives.Run("ARJ e -y C:\\DL\\GAME2.ARJ FILE_ID.DIZ C:\\LISTS >nul");
    EXPECT_EQ(Lists(), std::vector<std::string>{"FILE_ID.DIZ"});
    EXPECT_EQ(ReadFileText(drives.C("LISTS/FILE_ID.DIZ")), Description);
    EXPECT_EQ(drives.Run("arj.exe l C:\\DL\\GAME2.ARJ"),
              "Only the commands e and x are provided\r\n");
}

// Every archive of the fixture collection: the description arrives exactly when the collection
// says the archive holds one, byte for byte.
TEST_F(ArchiveCommands, FixtureArchives) {
    const fs::path fixtures = fs::path(TAVORIN_FIXTURES_DIR) / "archives";
    if (!fs::is_directory(fixtures)) GTEST_SKIP() << "no fixture folder at " << fixtures;
    drives.variables["TAVORIN_DRIVE_E"] = fixtures.string();
    drives.Restart();
    const auto fixturesBefore = TreeOf(fixtures);
    int archives = 0;
    for (const auto& entry : fs::directory_iterator(fixtures)) {
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        if (extension != ".ZIP" && extension != ".ARJ") continue;
        ++archives;
        const std::string command = extension == ".ZIP"
                                        ? "pkunzip E:\\" + name + " FILE_ID.DIZ C:\\LISTS >nul "
                                        : "ARJ e -y E:\\" + name + " FILE_ID.DIZ C:\\LISTS >nul";
        drives.Run(command);
        const fs::path expected = fixtures / (entry.path().stem().string() + ".diz.expected");
        if (fs::exists(expected)) {
            EXPECT_EQ(Lists(), std::vector<std::string>{"FILE_ID.DIZ"}) << name;
            EXPECT_EQ(ReadFileText(drives.C("LISTS/FILE_ID.DIZ")), ReadFileText(expected)) << name;
        } else {
            EXPECT_EQ(Lists(), std::vector<std::string>{}) << name;
        }
        fs::remove_all(drives.C("LISTS"));
        fs::create_directories(drives.C("LISTS"));
    }
    EXPECT_GT(archives, 0);
    EXPECT_EQ(TreeOf(fixtures), fixturesBefore);
}

}  // namespace
