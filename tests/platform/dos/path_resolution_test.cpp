#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <variant>

#include "platform/dos/dos_machine.h"
#include "platform/dos/temp_tree.h"
#include "platform/posix/posix_file_system.h"

namespace {

// Drive C and D over a small tree; E is not mapped. Outside the drives lies a secret file that
// symlinks inside the tree point to.
class PathResolution : public ::testing::Test {
protected:
    PathResolution() {
        tree_.Dir("c/GAMES/RACE2");
        tree_.Dir("c/downloads");
        tree_.Dir("d/DL/sub dir");
        tree_.Dir("outside");
        tree_.File("outside/secret.txt", "secret");
        tree_.File("c/file.txt", "x");
        for (const char* name :
             {"game1.zip", "My Long Name v2.zip", "My Long Name v3.zip", "readme", "$(x).txt",
              "a;b.txt", "Read Me.txt", "GAME.ZIP", "game.zip", "archive.tar.gz"}) {
            tree_.File(std::string("c/downloads/") + name, name);
        }
        tree_.Link("c/out", tree_.Path("outside"));
        tree_.Link("c/downloads/secret.txt", tree_.Path("outside/secret.txt"));
        tree_.Link("c/downloads/dangling", tree_.Path("nowhere"));
        tree_.Link("c/inlink", "GAMES");
    }

    // What a resolution gave, and what a case expects, in the same words: a host path below the
    // tree, or an error's message.
    static std::string Outcome(const DosResult<HostLocation>& found);
    std::string Want(const std::variant<std::string, ErrorCode>& expected) const;

    DosMachine Machine() {
        return DosMachine(fs_, FakeEnvironment({{"TAVORIN_DRIVE_C", tree_.Path("c")},
                                                {"TAVORIN_DRIVE_D", tree_.Path("d")}}));
    }

    TempTree tree_;
    PosixFileSystem fs_;
};

// What a resolution should give: a host path below the tree, or an error.
using Expected = std::variant<std::string, ErrorCode>;

std::string PathResolution::Outcome(const DosResult<HostLocation>& found) {
    return found ? found.Value().hostPath : std::string(ErrorMessage(found.Error()));
}

std::string PathResolution::Want(const Expected& expected) const {
    if (const auto* path = std::get_if<std::string>(&expected)) return tree_.Path(*path);
    return std::string(ErrorMessage(std::get<ErrorCode>(expected)));
}

TEST_F(PathResolution, ExistingEntries) {
    const struct {
        std::string dos;
        Expected host;
    } cases[] = {
        {"C:\\", "c"},
        {"C:", "c"},
        {"c:\\games\\race2\\", "c/GAMES/RACE2"},
        {"C:\\GAMES\\\\RACE2", "c/GAMES/RACE2"},
        {"C:\\DOWNLOADS\\GAME1.ZIP", "c/downloads/game1.zip"},
        {"C:\\DOWNLOADS\\MYLONG~1.ZIP", "c/downloads/My Long Name v2.zip"},
        {"C:\\DOWNLOADS\\MYLONG~2.ZIP", "c/downloads/My Long Name v3.zip"},
        {"C:\\DOWNLOADS\\My Long Name v3.zip", "c/downloads/My Long Name v3.zip"},
        {"C:\\DOWNLOADS\\my long name V3.ZIP", "c/downloads/My Long Name v3.zip"},
        {"C:\\DOWNLOADS\\README", "c/downloads/readme"},
        {"C:\\DOWNLOADS\\README.", "c/downloads/readme"},
        {"C:\\GAMES \\RACE2  ", "c/GAMES/RACE2"},
        {"C:\\DOWNLOADS\\README~1.TXT", "c/downloads/Read Me.txt"},
        {"C:\\DOWNLOADS\\$(X).TXT", "c/downloads/$(x).txt"},
        {"C:\\DOWNLOADS\\A_B~1.TXT", "c/downloads/a;b.txt"},
        {"C:\\DOWNLOADS\\ARCHIV~1.GZ", "c/downloads/archive.tar.gz"},
        {"C:\\DOWNLOADS\\game.zip", "c/downloads/game.zip"},
        {"C:\\DOWNLOADS\\Game.Zip", "c/downloads/GAME.ZIP"},
        {"C:\\DOWNLOADS\\GAME~1.ZIP", "c/downloads/game.zip"},
        {"C:\\DOWNLOADS\\.\\..\\GAMES\\RACE2\\..", "c/GAMES"},
        {"C:\\INLINK\\RACE2", "c/inlink/RACE2"},
        {"D:DL\\SUBDIR~1", "d/DL/sub dir"},
        {"D:\\DL\\sub dir", "d/DL/sub dir"},
        {"C:\\..", ErrorCode::PathNotFound},
        {"C:\\GAMES\\..\\..\\c", ErrorCode::PathNotFound},
        {"C:\\FILE.TXT\\X", ErrorCode::PathNotFound},
        {"C:\\NOSUCH\\X.TXT", ErrorCode::PathNotFound},
        {"C:\\DOWNLOADS\\NOSUCH.ZIP", ErrorCode::FileNotFound},
        {"E:\\X", ErrorCode::PathNotFound},
        {"1:\\X", ErrorCode::BadFileName},
        {"", ErrorCode::BadFileName},
        {"C:\\DOWNLOADS\\a;b.txt", ErrorCode::BadFileName},
        {"C:\\DOWNLOADS\\GAME*.ZIP", ErrorCode::BadFileName},
        {"C:\\DOWN|OADS", ErrorCode::BadFileName},
        {"C:\\DOWNLOADS\\GAME\t.ZIP", ErrorCode::BadFileName},
        {"C:/DOWNLOADS", ErrorCode::BadFileName},
        {"C:\\...", ErrorCode::BadFileName},
        {"C:\\DOWNLOADS\\LONGERNAME.ZIP", ErrorCode::BadFileName},
        {"C:\\DOWNLOADS\\GAME1.ZIPX", ErrorCode::BadFileName},
        {"C:\\NO SUCH LONG DIR\\X", ErrorCode::BadFileName},
        // Symlinks that lead out of the drive are refused, those that stay inside are followed.
        {"C:\\OUT\\SECRET.TXT", ErrorCode::PathFileAccessError},
        {"C:\\OUT\\NEW.TXT", ErrorCode::PathNotFound},
        {"C:\\DOWNLOADS\\SECRET.TXT", ErrorCode::PathFileAccessError},
        {"C:\\DOWNLOADS\\DANGLING", ErrorCode::PathFileAccessError},
    };
    DosMachine dos = Machine();
    for (const auto& c : cases) {
        EXPECT_EQ(Outcome(dos.ResolveExisting(c.dos)), Want(c.host)) << "DOS path: " << c.dos;
    }
}

// The current directory is looked at again at every resolution: a symlink put in its place that
// leads out of the drive is refused like any other.
TEST_F(PathResolution, ACurrentDirectoryReplacedByASymlinkLeadingOutIsRefused) {
    WorkingDirectoryGuard guard;
    DosMachine dos = Machine();
    ASSERT_TRUE(dos.ChangeDirectory("C:\\GAMES"));
    ASSERT_TRUE(dos.ResolveExisting("RACE2"));
    std::filesystem::rename(tree_.Path("c/GAMES"), tree_.Path("c/games.old"));
    tree_.Link("c/GAMES", tree_.Path("outside"));
    EXPECT_EQ(dos.ResolveExisting("SECRET.TXT").Error(), ErrorCode::PathFileAccessError);
    EXPECT_EQ(dos.ResolveForCreate("NEW.TXT").Error(), ErrorCode::PathNotFound);
    EXPECT_EQ(dos.ResolveDirectory(".").Error(), ErrorCode::PathNotFound);
}

TEST_F(PathResolution, EntriesToCreate) {
    const struct {
        std::string dos;
        Expected host;
        bool exists = false;
    } cases[] = {
        {"C:\\DOWNLOADS\\dirtemp", "c/downloads/dirtemp"},
        {"C:\\DOWNLOADS\\FILES.BBS", "c/downloads/FILES.BBS"},
        {"C:\\DOWNLOADS\\NEW.", "c/downloads/NEW"},
        {"C:\\DOWNLOADS\\GAME1.ZIP", "c/downloads/game1.zip", true},
        {"C:\\DOWNLOADS\\mylong~1.zip", "c/downloads/My Long Name v2.zip", true},
        {"C:\\DOWNLOADS\\A NEW LONG NAME.TXT", ErrorCode::BadFileName},
        {"C:\\NOSUCH\\FILES.BBS", ErrorCode::PathNotFound},
        {"C:\\OUT\\FILES.BBS", ErrorCode::PathNotFound},
        {"C:\\DOWNLOADS\\SECRET.TXT", ErrorCode::PathFileAccessError},
    };
    DosMachine dos = Machine();
    for (const auto& c : cases) {
        const DosResult<HostLocation> found = dos.ResolveForCreate(c.dos);
        EXPECT_EQ(Outcome(found), Want(c.host)) << "DOS path: " << c.dos;
        if (found) {
            EXPECT_EQ(found.Value().exists, c.exists) << "DOS path: " << c.dos;
        }
    }
}

TEST_F(PathResolution, DeviceNamesWithAnyExtensionInAnExistingDirectory) {
    DosMachine dos = Machine();
    const struct {
        std::string dos;
        DosDevice device;
    } cases[] = {
        {"NUL", DosDevice::Nul},   {"C:\\DOWNLOADS\\nul.txt", DosDevice::Nul},
        {"prn", DosDevice::Prn},   {"C:\\GAMES\\CON.ZIP", DosDevice::Con},
        {"LPT3", DosDevice::Lpt3}, {"com4.x", DosDevice::Com4},
        {"COM5", DosDevice::None}, {"NULL", DosDevice::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeviceOf(c.dos), c.device) << c.dos;
    }
    const DosResult<HostLocation> nul = dos.ResolveExisting("C:\\GAMES\\NUL");
    ASSERT_TRUE(nul);
    EXPECT_EQ(nul.Value().device, DosDevice::Nul);
    // The old test for a directory's existence: its NUL exists exactly when it does.
    EXPECT_EQ(dos.ResolveExisting("C:\\NOSUCH\\NUL").Error(), ErrorCode::PathNotFound);
}

// Typed names are code page 437, host names UTF-8: a name with bytes above 127 that names no
// entry as typed finds the host name of the same characters, exactly or ignoring ASCII case. A
// host name made of the typed bytes themselves still wins, and the alias still works.
TEST_F(PathResolution, TypedCodePageNamesFindTheirUtf8HostNames) {
    tree_.Dir("c/caf\xC3\xA9");                         // "café" in UTF-8
    tree_.File("c/caf\xC3\xA9/na\xC3\xAFve.txt", "x");  // "naïve.txt"
    tree_.Dir("d/caf\xC3\xA9");
    tree_.Dir("d/caf\x82");  // "café" in code page 437 bytes
    // In code page 437, é is 130, ï is 139 and É is 144.
    const struct {
        std::string dos;
        Expected host;
    } cases[] = {
        {"C:\\caf\x82", "c/caf\xC3\xA9"},
        {"C:\\CAF\x82\\NA\x8BVE.TXT", "c/caf\xC3\xA9/na\xC3\xAFve.txt"},  // any ASCII case
        {"C:\\CAF__~1\\NA__VE~1.TXT", "c/caf\xC3\xA9/na\xC3\xAFve.txt"},
        {"C:\\caf\x90", ErrorCode::FileNotFound},  // É is another letter, not another case
        {"C:\\caf\x90\\X", ErrorCode::PathNotFound},
        {"D:\\caf\x82", "d/caf\x82"},
    };
    DosMachine dos = Machine();
    for (const auto& c : cases) {
        EXPECT_EQ(Outcome(dos.ResolveExisting(c.dos)), Want(c.host)) << "DOS path: " << c.dos;
    }
    // Made current by its typed name, the folder is held by its DOS name.
    ASSERT_TRUE(dos.ChangeDirectory("C:\\caf\x82"));
    EXPECT_EQ(dos.CurrentDirectory(3).Value(), "CAF__~1");
}

}  // namespace
