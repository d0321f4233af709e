// The alias table of a directory is kept while the directory does not change, and is read
// afresh whenever the kept one cannot be trusted: names found then stay right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_machine.h"
#include "support/fault_injecting_file_system.h"
#include "platform/posix/posix_file_system.h"
#include "platform/dos/temp_tree.h"

namespace {

class DirectoryTables : public ::testing::Test {
protected:
    DirectoryTables() : counting_(real_) {
        tree_.Dir("c/DL");
        for (int i = 0; i < 50; ++i) tree_.File("c/DL/long archive name " + std::to_string(i) + ".zip", "x");
    }
    DosMachine Machine() { return DosMachine(counting_, FakeEnvironment({{"TAVORIN_DRIVE_C", tree_.Path("c")}})); }
    std::string HostOf(DosMachine& dos, const std::string& dosPath) {
        const auto found = dos.ResolveExisting(dosPath);
        return found ? found.Value().hostPath.substr(tree_.Root().size() + 1) : std::string(ErrorMessage(found.Error()));
    }

    TempTree tree_;
    WorkingDirectoryGuard guard_;
    PosixFileSystem real_;
    FaultInjectingFileSystem counting_;
};

TEST_F(DirectoryTables, AnUnchangedDirectoryIsReadOnceForAllItsAliases) {
    DosMachine dos = Machine();
    counting_.FailCall(1 << 30, EIO, HostCall::ReadDirectory);  // never reached: counts only
    for (int n = 1; n <= 9; ++n) EXPECT_NE(HostOf(dos, "C:\\DL\\LONGAR~" + std::to_string(n) + ".ZIP"), "File not found");
    EXPECT_EQ(counting_.CallCount(), 1);
}

TEST_F(DirectoryTables, ChangesAreSeenAtOnceEvenWithinOneClockTick) {
    DosMachine dos = Machine();
    tree_.File("c/DL/my long name.zip");
    EXPECT_EQ(HostOf(dos, "C:\\DL\\MYLONG~1.ZIP"), "c/DL/my long name.zip");
    // A second long name right away: its alias is found although the kept table lacks it.
    tree_.File("c/DL/my long namez.zip");
    EXPECT_EQ(HostOf(dos, "C:\\DL\\MYLONG~2.ZIP"), "c/DL/my long namez.zip");
    // The first one goes: the other takes its alias, and the kept table's answer, now gone,
    // is not trusted.
    std::filesystem::remove(tree_.Path("c/DL/my long name.zip"));
    EXPECT_EQ(HostOf(dos, "C:\\DL\\MYLONG~1.ZIP"), "c/DL/my long namez.zip");
    EXPECT_EQ(HostOf(dos, "C:\\DL\\MYLONG~2.ZIP"), "File not found");
}

}  // namespace

namespace {

TEST(DosDirectoryAliases, LongNamesSharingSixCharactersNumberOnInByteOrder) {
    // Different stems ("LONGNAMEA", "LONGNAMEB1"...) agree in their first six characters, so
    // they share one series of numbers, the base cut shorter as the number grows.
    std::vector<std::string> names;
    for (int i = 0; i < 120; ++i) names.push_back("long name " + std::string(1, char('a' + i % 3)) + std::to_string(i) + ".zip");
    names.push_back("LONGNA~5.ZIP");  // a valid name of its own, taken first
    const DosDirectory table(names);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> aliases;
    for (const auto& entry : table.Entries())
        if (entry.hostName != "LONGNA~5.ZIP") aliases.push_back(entry.dosName);
    ASSERT_EQ(aliases.size(), 120u);
    EXPECT_EQ(aliases[0], "LONGNA~1.ZIP");
    EXPECT_EQ(aliases[3], "LONGNA~4.ZIP");
    EXPECT_EQ(aliases[4], "LONGNA~6.ZIP") << "~5 is taken by a host name";
    EXPECT_EQ(aliases[7], "LONGNA~9.ZIP");
    EXPECT_EQ(aliases[8], "LONGN~10.ZIP");
    EXPECT_EQ(aliases[97], "LONGN~99.ZIP");
    EXPECT_EQ(aliases[98], "LONG~100.ZIP");
    EXPECT_EQ(aliases[119], "LONG~121.ZIP");
}

}  // namespace
