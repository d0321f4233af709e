#include "platform/dos/inherited_directories.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/dos_machine.h"
#include "platform/dos/temp_tree.h"
#include "platform/posix/posix_file_system.h"

namespace {

// A parent and the child it starts: both in c/GAMES on drive C, with drive D beside it and a
// symlink on D that leads out of the drive.
class InheritedDirectories : public ::testing::Test {
protected:
    InheritedDirectories() {
        tree_.Dir("c/GAMES");
        tree_.Dir("d/DL/sub dir");
        tree_.File("d/DL/FILE.TXT");
        tree_.Dir("outside");
        tree_.Link("d/OUT", tree_.Path("outside"));
        std::filesystem::current_path(tree_.Path("c/GAMES"));
    }

    DosMachine Machine(std::map<std::string, std::string> variables = {}) {
        variables.emplace("TAVORIN_DRIVE_C", tree_.Path("c"));
        variables.emplace("TAVORIN_DRIVE_D", tree_.Path("d"));
        return DosMachine(fs_, FakeEnvironment(variables));
    }

    // The child's environment: the drives, and each "NAME=value" entry handed on.
    static EnvironmentLookup ChildEnvironment(const TempTree& tree,
                                              const std::vector<std::string>& entries) {
        std::map<std::string, std::string> variables = {{"TAVORIN_DRIVE_C", tree.Path("c")},
                                                        {"TAVORIN_DRIVE_D", tree.Path("d")}};
        for (const std::string& entry : entries) {
            const auto equals = entry.find('=');
            variables[entry.substr(0, equals)] = entry.substr(equals + 1);
        }
        return FakeEnvironment(variables);
    }

    WorkingDirectoryGuard guard_;
    TempTree tree_;
    PosixFileSystem fs_;
};

TEST_F(InheritedDirectories, TheChildResolvesAnotherDrivesRelativePathAsTheParentDoes) {
    DosMachine parent = Machine();
    ASSERT_TRUE(parent.ChangeDirectory("D:\\DL\\sub dir"));
    const std::vector<std::string> entries = CurrentDirectoryEnvironment(parent);
    EXPECT_EQ(entries,
              (std::vector<std::string>{"TAVORIN_CWD_C=\\GAMES", "TAVORIN_CWD_D=\\DL\\SUBDIR~1"}));

    const EnvironmentLookup environment = ChildEnvironment(tree_, entries);
    DosMachine child(fs_, environment);
    EXPECT_EQ(TakeInheritedDirectories(child, environment), std::vector<std::string>());
    EXPECT_EQ(child.CurrentDirectory(4).Value(), "DL\\SUBDIR~1");
    EXPECT_EQ(child.ResolveDirectory("D:..").Value().hostPath, tree_.Path("d/DL"));
    EXPECT_EQ(child.CurrentDirectory(0).Value(), "GAMES");
}

// The working directory is the current drive's directory; a value for that drive changes nothing.
TEST_F(InheritedDirectories, TheCurrentDrivesValueIsLeftToTheWorkingDirectory) {
    const EnvironmentLookup environment = ChildEnvironment(tree_, {"TAVORIN_CWD_C=\\"});
    DosMachine child(fs_, environment);
    EXPECT_EQ(TakeInheritedDirectories(child, environment), std::vector<std::string>());
    EXPECT_EQ(child.CurrentDirectory(0).Value(), "GAMES");
    EXPECT_EQ(std::filesystem::current_path().string(), tree_.Path("c/GAMES"));
}

// A value that does not name a directory of its own drive from the root leaves the drive at its
// root and is told; none reaches outside the drive's host directory.
TEST_F(InheritedDirectories, ABadValueLeavesTheDriveAtItsRootAndSaysWhy) {
    const struct {
        std::string entry;
        std::string refusal;
    } cases[] = {
        {"TAVORIN_CWD_D=\\NOPE",
         "TAVORIN_CWD_D=\\NOPE: Path not found; drive D: stays at its root"},
        {"TAVORIN_CWD_D=DL",
         "TAVORIN_CWD_D=DL: not a path from the drive's root; drive D: stays at its root"},
        {"TAVORIN_CWD_D=\\..", "TAVORIN_CWD_D=\\..: Path not found; drive D: stays at its root"},
        {"TAVORIN_CWD_D=\\DL\\..\\..\\..",
         "TAVORIN_CWD_D=\\DL\\..\\..\\..: Path not found; drive D: stays at its root"},
        {"TAVORIN_CWD_D=C:\\GAMES",
         "TAVORIN_CWD_D=C:\\GAMES: not a path from the drive's root; drive D: stays at its root"},
        {"TAVORIN_CWD_D=\\OUT", "TAVORIN_CWD_D=\\OUT: Path not found; drive D: stays at its root"},
        {"TAVORIN_CWD_D=\\DL\\FILE.TXT",
         "TAVORIN_CWD_D=\\DL\\FILE.TXT: Path not found; drive D: stays at its root"},
        {"TAVORIN_CWD_D=\\DL/x", "TAVORIN_CWD_D=\\DL/x: Bad file name; drive D: stays at its root"},
        {"TAVORIN_CWD_Q=\\DL", "TAVORIN_CWD_Q=\\DL: drive Q: is not mapped"},
    };
    for (const auto& c : cases) {
        const EnvironmentLookup environment = ChildEnvironment(tree_, {c.entry});
        DosMachine child(fs_, environment);
        EXPECT_EQ(TakeInheritedDirectories(child, environment),
                  std::vector<std::string>{c.refusal});
        EXPECT_EQ(child.CurrentDirectory(4).Value(), "") << c.entry;
        EXPECT_EQ(child.CurrentDirectory(0).Value(), "GAMES") << c.entry;
    }
}

// The child holds what the parent holds, by device and inode, or holds nothing and says why: a
// directory put in the place of the one held is not it.
TEST_F(InheritedDirectories, TheChildHoldsOnlyTheDirectoriesTheParentHolds) {
    DosMachine parent = Machine();
    ASSERT_TRUE(parent.HoldDirectory("d:\\dl"));
    ASSERT_TRUE(parent.HoldDirectory("C:\\GAMES"));
    const std::vector<std::string> entries = HeldDirectoryEnvironment(parent);
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_TRUE(entries[0].starts_with("TAVORIN_HELD=D:\\DL=")) << entries[0];
    {
        const EnvironmentLookup environment = ChildEnvironment(tree_, entries);
        DosMachine child(fs_, environment);
        EXPECT_EQ(TakeHeldDirectories(child, environment), std::vector<std::string>());
        ASSERT_EQ(child.HeldFolders().size(), 2u);
        EXPECT_TRUE(child.HeldFolders()[0].identity == parent.HeldFolders()[0].identity);
        // A file made in a held directory lands in it.
        ASSERT_TRUE(child.CreateForOutput(1, "D:\\DL\\NEW.TXT"));
        ASSERT_TRUE(child.Close(1));
        EXPECT_TRUE(std::filesystem::exists(tree_.Path("d/DL/NEW.TXT")));
    }

    std::filesystem::rename(tree_.Path("d/DL"), tree_.Path("d/TAKEN"));
    std::filesystem::create_directory(tree_.Path("d/DL"));
    const std::string held = entries[0].substr(std::string("TAVORIN_HELD=").size());
    const std::string dl = held.substr(0, held.find(';'));
    const struct {
        std::string value;
        std::string refusal;
    } cases[] = {
        {held, "TAVORIN_HELD: " + dl + ": Device I/O error"},
        {"D:\\DL", "TAVORIN_HELD: D:\\DL: not a held directory"},
        {"D:\\DL=1,x", "TAVORIN_HELD: D:\\DL=1,x: not a held directory"},
        {"D:\\NOPE=1,2", "TAVORIN_HELD: D:\\NOPE=1,2: Path not found"},
    };
    for (const auto& c : cases) {
        const EnvironmentLookup environment = ChildEnvironment(tree_, {"TAVORIN_HELD=" + c.value});
        DosMachine child(fs_, environment);
        EXPECT_EQ(TakeHeldDirectories(child, environment).front(), c.refusal) << c.value;
    }
}

}  // namespace
