// The alias table of a directory is kept while the directory does not change, and is read
// afresh whenever the kept one cannot be trusted: names found then stay right.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <thread>

#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_machine.h"
#include "platform/dos/temp_tree.h"
#include "platform/posix/posix_file_system.h"
#include "support/fault_injecting_file_system.h"

namespace {

class DirectoryTables : public ::testing::Test {
protected:
    DirectoryTables() : counting_(real_) {
        tree_.Dir("c/DL");
        for (int i = 0; i < 50; ++i)
            tree_.File("c/DL/long archive name " + std::to_string(i) + ".zip", "x");
    }
    DosMachine Machine() {
        return DosMachine(counting_, FakeEnvironment({{"TAVORIN_DRIVE_C", tree_.Path("c")}}));
    }
    std::string HostOf(DosMachine& dos, const std::string& dosPath) {
        const auto found = dos.ResolveExisting(dosPath);
        return found ? found.Value().hostPath.substr(tree_.Root().size() + 1)
                     : std::string(ErrorMessage(found.Error()));
    }

    TempTree tree_;
    WorkingDirectoryGuard guard_;
    PosixFileSystem real_;
    FaultInjectingFileSystem counting_;
};

TEST_F(DirectoryTables, AnUnchangedDirectoryIsReadOnceForAllItsAliases) {
    DosMachine dos = Machine();
    counting_.FailCall(1 << 30, EIO, HostCall::ReadDirectory);  // never reached: counts only
    for (int n = 1; n <= 9; ++n)
        EXPECT_NE(HostOf(dos, "C:\\DL\\LONGAR~" + std::to_string(n) + ".ZIP"), "File not found");
    EXPECT_EQ(counting_.CallCount(), 2) << "the drive's folder and DL, once each";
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
    for (int i = 0; i < 120; ++i)
        names.push_back("long name " + std::string(1, char('a' + i % 3)) + std::to_string(i) +
                        ".zip");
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

namespace {

// The program's own changes, noted as it makes them, keep the table: it gives every name the
// DOS name a table read afresh gives it, without the directory being read again.
TEST_F(DirectoryTables, NotedChangesKeepTheTableAsReadAfresh) {
    const std::vector<std::string> pool = {"a.zip",
                                           "A.ZIP",
                                           "FILE_ID.DIZ",
                                           "file_id.diz",
                                           "dirtemp",
                                           "FILES.BBS",
                                           "con.zip",
                                           "long archive name 1.zip",
                                           "Long Archive Name 60.zip",
                                           "longar~3.zip",
                                           "LONGAR~4.ZIP",
                                           "my long name.txt",
                                           "mylong~1.txt",
                                           ".hidden"};
    for (unsigned seed = 1; seed <= 3; ++seed) {
        std::mt19937 random(seed);
        DosMachine dos = Machine();
        ASSERT_NE(HostOf(dos, "C:\\DL\\LONGAR~1.ZIP"), "File not found");
        counting_.FailCall(1 << 30, EIO, HostCall::ReadDirectory);  // counts only
        std::string steps;
        for (int step = 0; step < 40; ++step) {
            const std::string& name = pool[random() % pool.size()];
            const std::string& other = pool[random() % pool.size()];
            const std::string path = tree_.Path("c/DL/" + name);
            if (!tree_.Exists("c/DL/" + name)) {
                steps += "+" + name + " ";
                tree_.File("c/DL/" + name);
                dos.NoteCreated(path);
            } else if (tree_.Exists("c/DL/" + other)) {
                steps += "-" + name + " ";
                std::filesystem::remove(path);
                dos.NoteRemoved(path);
            } else {
                steps.append(name).append(">").append(other).append(" ");
                std::filesystem::rename(path, tree_.Path("c/DL/" + other));
                dos.NoteRenamed(path, tree_.Path("c/DL/" + other));
            }
            std::vector<std::string> hostNames;
            for (const auto& entry : std::filesystem::directory_iterator(tree_.Path("c/DL"))) {
                hostNames.push_back(entry.path().filename().string());
            }
            for (const auto& entry : DosDirectory(hostNames).Entries()) {
                ASSERT_EQ(HostOf(dos, "C:\\DL\\" + entry.dosName), "c/DL/" + entry.hostName)
                    << "seed " << seed << ": " << steps;
            }
        }
        EXPECT_EQ(counting_.CallCount(), 0) << "seed " << seed << ": " << steps;
        for (const auto& name : pool) std::filesystem::remove(tree_.Path("c/DL/" + name));
    }
}

// Another process changes the directory right after the program's own change: the times show
// more than the program did, so the directory is read again.
TEST_F(DirectoryTables, AnotherProcessesChangesAreSeenAtOnce) {
    DosMachine dos = Machine();
    tree_.File("c/DL/game.zip");
    tree_.File("c/DL/my long name.zip");
    EXPECT_EQ(HostOf(dos, "C:\\DL\\MYLONG~1.ZIP"), "c/DL/my long name.zip");
    EXPECT_EQ(HostOf(dos, "C:\\DL\\GAME.ZIP"), "c/DL/game.zip");
    ASSERT_TRUE(dos.CreateForOutput(1, "C:\\DL\\FILE_ID.DIZ"));
    ASSERT_TRUE(dos.Close(1));
    ASSERT_TRUE(dos.Delete("C:\\DL\\FILE_ID.DIZ"));
    const std::string script = "cd '" + tree_.Path("c/DL") +
                               "' && touch 'my long a.zip' FILE_ID.DIZ && mv game.zip GAME.ZIP";
    ASSERT_EQ(std::system(script.c_str()), 0);
    EXPECT_EQ(HostOf(dos, "C:\\DL\\MYLONG~1.ZIP"), "c/DL/my long a.zip");
    EXPECT_EQ(HostOf(dos, "C:\\DL\\MYLONG~2.ZIP"), "c/DL/my long name.zip");
    EXPECT_EQ(HostOf(dos, "C:\\DL\\game.zip"), "c/DL/GAME.ZIP");
    EXPECT_EQ(HostOf(dos, "C:\\DL\\FILE_ID.DIZ"), "c/DL/FILE_ID.DIZ");
    ASSERT_EQ(std::system(("rm '" + tree_.Path("c/DL/GAME.ZIP") + "'").c_str()), 0);
    EXPECT_EQ(HostOf(dos, "C:\\DL\\GAME.ZIP"), "File not found");
}

// Another process changes the directory within microseconds of the program's own change, in
// the same tick of the coarse clock: its stamp may equal the one the program's change got, so
// the times are taken again right after each own change, and the other change is seen.
TEST_F(DirectoryTables, AChangeRightAfterTheProgramsOwnIsSeen) {
    for (int round = 0; round < 50; ++round) {
        DosMachine dos = Machine();
        tree_.File("c/DL/game.zip");
        ASSERT_EQ(HostOf(dos, "C:\\DL\\GAME.ZIP"), "c/DL/game.zip");
        ASSERT_TRUE(dos.Delete("C:\\DL\\GAME.ZIP"));
        tree_.File("c/DL/other.zip");
        EXPECT_EQ(HostOf(dos, "C:\\DL\\OTHER.ZIP"), "c/DL/other.zip") << "round " << round;
        ASSERT_TRUE(dos.CreateForOutput(1, "C:\\DL\\NEW.ZIP"));
        ASSERT_TRUE(dos.Close(1));
        std::filesystem::remove(tree_.Path("c/DL/other.zip"));
        EXPECT_EQ(HostOf(dos, "C:\\DL\\OTHER.ZIP"), "File not found") << "round " << round;
        std::filesystem::remove(tree_.Path("c/DL/NEW.ZIP"));
    }
}

// In a held directory, the program's own changes within one call (an entry of a catalogue:
// a description made and deleted) have the directory's times taken once, when the call ends; a
// change by another process after that call is seen at the next. A process the program waited
// for within the call (LookAgain) while those times were still owed has its change seen too: the
// directory is read again rather than its times taken over. The change seen is a name gone that
// gave its alias to the next, which a kept table would still give.
TEST_F(DirectoryTables, OwnChangesInAHeldDirectoryAreLookedAtOnceACall) {
    const std::string first = "c/DL/long archive name 0.zip";
    for (const bool waited : {false, true}) {
        SCOPED_TRACE(waited ? "a process waited for within the call" : "one call");
        // Past the clock tick of the folder's last change, so that a name missing from its table
        // is not read for again (through the handle, a look of its own) on a coarse-stamp host.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        DosMachine dos = Machine();
        ASSERT_TRUE(dos.HoldDirectory("C:\\DL"));
        ASSERT_EQ(HostOf(dos, "C:\\DL\\LONGAR~1.ZIP"), first);
        {
            const DosMachine::CallScope call(dos);
            counting_.FailCall(1 << 30, EIO, HostCall::Fstat);  // never reached: counts only
            ASSERT_TRUE(dos.CreateForOutput(1, "C:\\DL\\FILE_ID.DIZ"));
            ASSERT_TRUE(dos.Close(1));
            ASSERT_TRUE(dos.Delete("C:\\DL\\FILE_ID.DIZ"));
            EXPECT_EQ(counting_.CallCount(), 0) << "no look at the directory's times yet";
            if (waited) {
                std::filesystem::remove(tree_.Path(first));
                dos.LookAgain();
            }
            counting_.FailCall(1 << 30, EIO, HostCall::Fstat);
        }
        EXPECT_EQ(counting_.CallCount(), waited ? 0 : 1) << "the times taken as the call ends";
        if (!waited) std::filesystem::remove(tree_.Path(first));
        EXPECT_EQ(HostOf(dos, "C:\\DL\\LONGAR~1.ZIP"), "c/DL/long archive name 1.zip");
        EXPECT_EQ(HostOf(dos, "C:\\DL\\FILE_ID.DIZ"), "File not found");
        tree_.File(first, "x");
    }
}

// A listing's names are the table's own: the table it was made from stays as it was for as long
// as the listing lives, while the directory changes and its names are looked up anew.
TEST_F(DirectoryTables, AListingKeepsItsNamesWhileTheDirectoryChanges) {
    DosMachine dos = Machine();
    DosResult<DirectoryListing> listing = dos.ListDirectory("C:\\DL");
    ASSERT_TRUE(listing);
    std::vector<std::string> before;
    for (const DirectoryEntry& entry : listing.Value())
        before.push_back(std::string(entry.hostName) + "=" + std::string(entry.dosBase));
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(dos.CreateForOutput(1, "C:\\DL\\NEW" + std::to_string(i) + ".ZIP"));
        ASSERT_TRUE(dos.Close(1));
    }
    tree_.File("c/DL/another long name.zip");
    std::filesystem::remove(tree_.Path("c/DL/long archive name 0.zip"));
    EXPECT_EQ(HostOf(dos, "C:\\DL\\ANOTHE~1.ZIP"), "c/DL/another long name.zip");
    std::vector<std::string> after;
    for (const DirectoryEntry& entry : listing.Value())
        after.push_back(std::string(entry.hostName) + "=" + std::string(entry.dosBase));
    EXPECT_EQ(after, before);
    EXPECT_EQ(dos.ListDirectory("C:\\DL").Value().size(), before.size() + 40);
}

// A host file system whose directories keep one modification and change time whatever is done
// in them, as a file system that stamps by the coarse clock does within one tick.
class FrozenDirectoryTimes final : public HostFileSystem {
public:
    static constexpr std::int64_t kStamp = 1'000'000'000;  // seconds

    HostResult<HostStat> Stat(const HostPlace& path) override {
        HostResult<HostStat> info = real_.Stat(path);
        if (info.Ok() && info.value.isDirectory) {
            info.value.modifiedSeconds = info.value.changedSeconds = kStamp;
            info.value.modifiedNanoseconds = info.value.changedNanoseconds = 0;
        }
        return info;
    }
    HostResult<std::vector<HostDirectoryEntry>> ReadDirectory(const HostPlace& path) override {
        ++reads;
        return real_.ReadDirectory(path);
    }

    HostResult<int> Open(const HostPlace& path, HostOpenMode mode) override {
        return real_.Open(path, mode);
    }
    HostResult<int> OpenUnnamed(const HostPlace& directory) override {
        return real_.OpenUnnamed(directory);
    }
    int LinkUnnamed(int fd, const HostPlace& path) override {
        return real_.LinkUnnamed(fd, path);
    }
    HostResult<int> OpenAnonymous(const std::string& label) override {
        return real_.OpenAnonymous(label);
    }
    HostResult<int> OpenDirectory(const std::string& path) override {
        return real_.OpenDirectory(path);
    }
    HostResult<int> HoldDirectory(const std::string& path) override {
        return real_.HoldDirectory(path);
    }
    int LockExclusive(int fd) override { return real_.LockExclusive(fd); }
    HostResult<std::size_t> Read(int fd, std::span<std::uint8_t> buffer) override {
        return real_.Read(fd, buffer);
    }
    HostResult<std::size_t> ReadAt(int fd, std::uint64_t offset,
                                   std::span<std::uint8_t> buffer) override {
        return real_.ReadAt(fd, offset, buffer);
    }
    HostResult<std::size_t> Write(int fd, std::span<const std::uint8_t> bytes) override {
        return real_.Write(fd, bytes);
    }
    int Rewind(int fd) override { return real_.Rewind(fd); }
    HostResult<HostStat> Fstat(int fd) override { return real_.Fstat(fd); }
    int SetPermissions(int fd, std::uint32_t permissions) override {
        return real_.SetPermissions(fd, permissions);
    }
    int SetTimes(int fd, const HostStat& times) override { return real_.SetTimes(fd, times); }
    int Sync(int fd) override { return real_.Sync(fd); }
    int Close(int fd) override { return real_.Close(fd); }
    HostResult<HostStat> Lstat(const HostPlace& path) override { return real_.Lstat(path); }
    int Rename(const HostPlace& from, const HostPlace& to) override {
        return real_.Rename(from, to);
    }
    int RenameInto(const HostPlace& from, int directoryFd, const std::string& name) override {
        return real_.RenameInto(from, directoryFd, name);
    }
    int Unlink(const HostPlace& path) override { return real_.Unlink(path); }
    int MakeDirectory(const HostPlace& path) override { return real_.MakeDirectory(path); }
    int ChangeDirectory(const std::string& path) override { return real_.ChangeDirectory(path); }
    HostResult<std::string> RealPath(const std::string& path) override {
        return real_.RealPath(path);
    }
    HostResult<std::string> WorkingDirectory() override { return real_.WorkingDirectory(); }
    HostResult<std::uint64_t> FreeBytes(const std::string& path) override {
        return real_.FreeBytes(path);
    }
    std::int64_t Now() override { return real_.Now(); }

    int reads = 0;

private:
    PosixFileSystem real_;
};

TEST(CoarseStamps, ANameMissingFromATableReadInTheTickOfAChangeIsReadAgain) {
    TempTree tree;
    tree.File("x.zip");
    const std::int64_t stamp = FrozenDirectoryTimes::kStamp * 1'000'000'000;
    const struct {
        const char* what;
        std::int64_t preciseNow;  // the coarse clock stands at the stamp: no stamp is a fine one
        const char* newFile;      // what C:\NEW.ZIP finds
        int reads;
    } cases[] = {
        {"read in the tick of the last change", stamp + 1'000'000, "new.zip", 2},
        {"read long after it", stamp + 60'000'000'000, "File not found", 1},
    };
    for (const auto& c : cases) {
        FrozenDirectoryTimes fs;
        const DriveMap drives =
            DriveMap::FromEnvironment(FakeEnvironment({{"TAVORIN_DRIVE_C", tree.Root()}}), fs);
        PathResolver resolver(fs, drives, {[&] { return c.preciseNow; }, [&] { return stamp; }});
        const auto find = [&](const std::string& dosPath) {
            const auto found =
                resolver.Resolve(ParseDosPath(dosPath).Value(), 'C', {}, ResolveTarget::Entry);
            if (!found) return std::string(ErrorMessage(found.Error()));
            return found.Value().exists ? found.Value().hostPath.substr(tree.Root().size() + 1)
                                        : std::string("File not found");
        };
        ASSERT_EQ(find("C:\\X.ZIP"), "x.zip") << c.what;
        tree.File("new.zip");  // the times do not move
        EXPECT_EQ(find("C:\\NEW.ZIP"), c.newFile) << c.what;
        EXPECT_EQ(fs.reads, c.reads) << c.what;
        std::filesystem::remove(tree.Path("new.zip"));
    }
}

}  // namespace
