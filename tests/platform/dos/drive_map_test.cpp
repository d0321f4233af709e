// The drives are decided once from their settings, and the warnings come from that decision:
// whichever host call fails while the drives are decided, a letter is warned about exactly when
// the machine then has no drive under it.
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/dos/dos_machine.h"
#include "platform/dos/temp_tree.h"
#include "platform/posix/posix_file_system.h"
#include "support/fault_injecting_file_system.h"

namespace {

bool Warned(const std::vector<std::string>& warnings, char letter) {
    const std::string variable = std::string("TAVORIN_DRIVE_") + letter;
    for (const std::string& warning : warnings)
        if (warning.starts_with(variable)) return true;
    return false;
}

TEST(DriveMap, TheWarningsAreTheDecisionUnderEveryFault) {
    WorkingDirectoryGuard guard;
    TempTree tree;
    tree.Dir("d");
    tree.File("plain");
    // Drive C unset (so "/"), D a folder, E missing, F relative, G a file.
    const EnvironmentLookup environment =
        FakeEnvironment({{"TAVORIN_DRIVE_D", tree.Path("d")},
                         {"TAVORIN_DRIVE_E", tree.Path("missing")},
                         {"TAVORIN_DRIVE_F", "relative"},
                         {"TAVORIN_DRIVE_G", tree.Path("plain")}});
    PosixFileSystem posix;
    FaultInjectingFileSystem files(posix);
    bool defaultRefused = false;
    for (int call = 1;; ++call) {
        ASSERT_LT(call, 1000);
        files.FailCall(call, EIO);
        const DosMachine dos(files, environment);
        const std::vector<std::string> warnings = dos.Drives().Warnings();
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const bool named = letter == 'C' || (letter >= 'D' && letter <= 'G');
            if (named) {
                EXPECT_NE(dos.DriveExists(letter), Warned(warnings, letter))
                    << "drive " << letter << " at call " << call;
            } else {
                EXPECT_FALSE(dos.DriveExists(letter) || Warned(warnings, letter)) << letter;
            }
        }
        for (const std::string& warning : warnings) {
            // An unset setting is no setting with an empty value.
            EXPECT_FALSE(warning.starts_with("TAVORIN_DRIVE_C=")) << warning;
            if (warning == "TAVORIN_DRIVE_C is unset, so drive C: is /: input/output error; "
                           "drive C: is not mapped")
                defaultRefused = true;
        }
        if (!files.Injected()) {
            EXPECT_EQ(warnings,
                      (std::vector<std::string>{
                          "TAVORIN_DRIVE_E=" + tree.Path("missing") +
                              ": no such directory; drive E: is not mapped",
                          "TAVORIN_DRIVE_F=relative: not an absolute path; drive F: is not mapped",
                          "TAVORIN_DRIVE_G=" + tree.Path("plain") +
                              ": not a directory; drive G: is not mapped"}));
            break;
        }
    }
    EXPECT_TRUE(defaultRefused) << "no fault reached drive C's default";
}

TEST(DriveMap, AnEmptySettingOfDriveCIsItsDefault) {
    WorkingDirectoryGuard guard;
    PosixFileSystem posix;
    FaultInjectingFileSystem files(posix);
    files.FailCall(1, EACCES);
    const DosMachine dos(files, FakeEnvironment({{"TAVORIN_DRIVE_C", ""}}));
    EXPECT_EQ(dos.Drives().Warnings(),
              std::vector<std::string>{"TAVORIN_DRIVE_C is empty, so drive C: is /: permission "
                                       "denied; drive C: is not mapped"});
}

}  // namespace
