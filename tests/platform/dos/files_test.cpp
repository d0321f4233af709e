/*
 * Checks how DosMachine opens, reads, writes, deletes and lists files, by running it over a
 * temporary host tree and comparing the tree with what the calls report. In the fixture, drive C
 * is the tree's c directory and drive F is /dev. Tests work from both sides, changing the tree
 * directly and looking through the machine, or the reverse. Output is buffered, so a disk error
 * may surface in Write or only in Close; one test injects such errors, and another kills a child
 * process to see what the file then holds.
 */
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "platform/dos/dos_machine.h"
#include "platform/dos/temp_tree.h"
#include "platform/posix/posix_file_system.h"
#include "support/child_process.h"
#include "support/fault_injecting_file_system.h"

namespace {

// A regression here would hang rather than fail: the alarm ends the test instead.
class NoWaiting {
public:
    // SIGALRM ends the whole process by default, here after 10 seconds; alarm(0) in the destructor
    // cancels it so that later tests are not hit.
    NoWaiting() { ::alarm(10); }
    ~NoWaiting() { ::alarm(0); }
};

class Files : public ::testing::Test {
protected:
    Files() {
        tree_.Dir("c/LISTS");
        tree_.Dir("c/sub");
        tree_.File("c/LISTS/files.bbs", "old listing");
    }

    DosMachine Machine() {
        return DosMachine(fs_, FakeEnvironment({{"TAVORIN_DRIVE_C", tree_.Path("c")},
                                                {"TAVORIN_DRIVE_F", "/dev"}}));
    }

    // Every byte of an open file, through the look-ahead calls a line reader uses.
    static std::string ReadAll(DosMachine& dos, int number) {
        std::string bytes;
        // Peeking must not consume: each byte is peeked, then read, and the two must agree.
        while (!dos.AtEnd(number).Value()) {
            const std::uint8_t next = dos.PeekByte(number).Value();
            EXPECT_EQ(dos.ReadByte(number).Value(), next);
            bytes.push_back(static_cast<char>(next));
        }
        return bytes;
    }

    TempTree tree_;
    PosixFileSystem fs_;
};

TEST_F(Files, WrittenBytesReadBackExactlyAcrossBufferEdges) {
    DosMachine dos = Machine();
    std::string bytes;
    // 7 and 256 share no factor, so each run of 256 bytes holds every byte value once, among them
    // 10, 13 and 26 (i = 150 gives 1050 % 256 = 26), which must be neither converted nor taken as
    // an end mark.
    for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>((i * 7) % 256));
    ASSERT_TRUE(dos.CreateForOutput(2, "C:\\LISTS\\OUT.TXT"));
    // The 5-byte write leaves the buffer partly filled when the long one arrives, so the buffer's
    // edges do not line up with the start of a write.
    ASSERT_TRUE(dos.Write(2, bytes.substr(0, 5)));
    ASSERT_TRUE(dos.Write(2, bytes.substr(5)));
    ASSERT_TRUE(dos.Close(2));
    EXPECT_EQ(tree_.Read("c/LISTS/OUT.TXT"), bytes);

    ASSERT_TRUE(dos.OpenForInput(1, "c:\\lists\\out.txt"));
    EXPECT_EQ(ReadAll(dos, 1), bytes);
    EXPECT_EQ(dos.ReadByte(1).Error(), ErrorCode::InputPastEndOfFile);
    EXPECT_EQ(dos.PeekByte(1).Error(), ErrorCode::InputPastEndOfFile);
    ASSERT_TRUE(dos.Close(1));
}

TEST_F(Files, CreatingReusesAMatchingEntryAndEmptiesIt) {
    DosMachine dos = Machine();
    ASSERT_TRUE(dos.CreateForOutput(2, "C:\\LISTS\\FILES.BBS"));
    ASSERT_TRUE(dos.Write(2, "new\r\n"));
    ASSERT_TRUE(dos.CloseAll());
    EXPECT_EQ(tree_.Read("c/LISTS/files.bbs"), "new\r\n");
    EXPECT_FALSE(tree_.Exists("c/LISTS/FILES.BBS"));

    ASSERT_TRUE(dos.CreateForOutput(1, "C:\\LISTS\\dirtemp"));
    ASSERT_TRUE(dos.Close(1));
    EXPECT_EQ(tree_.Read("c/LISTS/dirtemp"), "");
}

TEST_F(Files, FileNumberErrors) {
    tree_.File("c/in.txt", "ab");
    DosMachine dos = Machine();
    EXPECT_TRUE(dos.CloseAll());  // nothing open is not an error
    // File numbers run from 1 to 15: 0 and 16 are refused, 15 is accepted below, and 3 is in range
    // but not open.
    EXPECT_EQ(dos.OpenForInput(0, "C:\\IN.TXT").Error(), ErrorCode::BadFileNumber);
    EXPECT_EQ(dos.OpenForInput(16, "C:\\IN.TXT").Error(), ErrorCode::BadFileNumber);
    EXPECT_EQ(dos.ReadByte(3).Error(), ErrorCode::BadFileNumber);
    EXPECT_EQ(dos.Write(3, "x").Error(), ErrorCode::BadFileNumber);
    EXPECT_EQ(dos.Close(3).Error(), ErrorCode::BadFileNumber);

    ASSERT_TRUE(dos.OpenForInput(15, "C:\\IN.TXT"));
    EXPECT_EQ(dos.OpenForInput(15, "C:\\IN.TXT").Error(), ErrorCode::FileAlreadyOpen);
    EXPECT_EQ(dos.CreateForOutput(15, "C:\\X.TXT").Error(), ErrorCode::FileAlreadyOpen);
    // The number is checked before the file is made, so a refused creation leaves nothing behind.
    EXPECT_FALSE(tree_.Exists("c/X.TXT"));
    EXPECT_EQ(dos.Write(15, "x").Error(), ErrorCode::BadFileMode);
    ASSERT_TRUE(dos.CreateForOutput(2, "C:\\OUT.TXT"));
    EXPECT_EQ(dos.ReadByte(2).Error(), ErrorCode::BadFileMode);
    ASSERT_TRUE(dos.CloseAll());
    EXPECT_FALSE(dos.IsOpen(15));
    EXPECT_FALSE(dos.IsOpen(2));
}

TEST_F(Files, OpeningErrors) {
    DosMachine dos = Machine();
    const struct {
        std::string path;
        bool forOutput;
        ErrorCode error;
    } cases[] = {
        {"C:\\LISTS\\NOSUCH.TXT", false, ErrorCode::FileNotFound},
        {"C:\\NOSUCH\\FILES.BBS", false, ErrorCode::PathNotFound},
        {"C:\\NOSUCH\\FILES.BBS", true, ErrorCode::PathNotFound},
        {"C:\\SUB", false, ErrorCode::PathFileAccessError},
        {"C:\\SUB", true, ErrorCode::PathFileAccessError},
        {"C:\\LISTS\\A LONG NAME.TXT", true, ErrorCode::BadFileName},
        {"C:\\LISTS\\PRN", true, ErrorCode::DeviceUnavailable},
        {"Q:\\FILES.BBS", true, ErrorCode::PathNotFound},
    };
    for (const auto& c : cases) {
        const DosStatus status =
            c.forOutput ? dos.CreateForOutput(3, c.path) : dos.OpenForInput(3, c.path);
        EXPECT_EQ(status.Error(), c.error) << c.path;
        // A failed open must leave number 3 free; the next case depends on it.
        EXPECT_FALSE(dos.IsOpen(3)) << c.path;
    }
}

TEST_F(Files, TheNullDeviceSwallowsWritesAndHasNoData) {
    DosMachine dos = Machine();
    // The device name counts even with a folder and an extension, so no file NUL.BBS is made.
    ASSERT_TRUE(dos.CreateForOutput(2, "C:\\LISTS\\NUL.BBS"));
    ASSERT_TRUE(dos.Write(2, "gone"));
    ASSERT_TRUE(dos.Close(2));
    ASSERT_TRUE(dos.OpenForInput(1, "nul"));
    EXPECT_TRUE(dos.AtEnd(1).Value());
    EXPECT_FALSE(tree_.Exists("c/LISTS/NUL.BBS"));
}

TEST_F(Files, AFullDiskIsReportedByTheCallThatWrites) {
    FaultInjectingFileSystem full(fs_);
    DosMachine dos(full, FakeEnvironment({{"TAVORIN_DRIVE_C", tree_.Path("c")}}));
    // Small writes wait in the buffer and fail when Close sends them.
    ASSERT_TRUE(dos.CreateForOutput(2, "C:\\FULL"));
    full.FailCall(1, ENOSPC, HostCall::Write);
    ASSERT_TRUE(dos.Write(2, "header\r\n"));
    EXPECT_EQ(dos.Close(2).Error(), ErrorCode::DiskFull);
    // The number is freed although Close failed, which is what lets the next creation use 2 again.
    EXPECT_FALSE(dos.IsOpen(2));
    // A write that fills the buffer fails at once, and is not reported again by the close.
    ASSERT_TRUE(dos.CreateForOutput(2, "C:\\FULL"));
    full.FailCall(1, ENOSPC, HostCall::Write);
    EXPECT_EQ(dos.Write(2, std::string(100000, 'x')).Error(), ErrorCode::DiskFull);
    EXPECT_TRUE(dos.Close(2));
}

// The listing is flushed after every entry; an entry longer than the buffer goes out in part
// before that. A signal that ends the program then leaves the file as of the last flush, not
// ending inside the entry.
TEST_F(Files, ASignalLeavesTheFileAsOfTheLastFlush) {
    const std::string entry(200000, 'e');
    for (const bool flushedAfter : {false, true}) {
        // The signal ends the process, so the machine runs in a child and the parent inspects the
        // file afterwards. A step that fails leaves through _exit(1), and the expectation of
        // SIGTERM then fails.
        const int status = StatusOfChild([&] {
            DosMachine dos = Machine();
            if (!dos.CreateForOutput(2, "C:\\LISTS\\OUT.TXT") || !dos.Write(2, "whole\r\n") ||
                !dos.Flush(2) || !dos.Write(2, entry))
                ::_exit(1);
            if (flushedAfter && !dos.Flush(2)) ::_exit(1);
            ::raise(SIGTERM);
        });
        EXPECT_TRUE(EndedBy(status, SIGTERM)) << flushedAfter;
        // Without the last flush the file is 7 bytes long, though part of the 200000-byte entry
        // had to leave the buffer; with it, 200007.
        EXPECT_EQ(tree_.Read("c/LISTS/OUT.TXT"), flushedAfter ? "whole\r\n" + entry : "whole\r\n");
    }
}

// What another user can plant in the listing's or the description's place is never written
// through, emptied, read or waited on: a symlink (to a file of the drive or to nothing), a FIFO,
// a device.
TEST_F(Files, NothingButARegularFileIsOpened) {
    const NoWaiting guard;
    tree_.File("c/victim.txt", "victim");
    const struct {
        const char* what;
        void (*plant)(const TempTree&, const std::string& relative);
        ErrorCode creating, reading;
    } places[] = {
        {"a symlink to a file",
         [](const TempTree& t, const std::string& r) { t.Link(r, t.Path("c/victim.txt")); },
         ErrorCode::PathFileAccessError, ErrorCode::PathFileAccessError},
        {"a dangling symlink",
         [](const TempTree& t, const std::string& r) { t.Link(r, t.Path("c/none")); },
         ErrorCode::PathFileAccessError, ErrorCode::PathFileAccessError},
        {"a FIFO",
         [](const TempTree& t, const std::string& r) { ::mkfifo(t.Path(r).c_str(), 0666); },
         ErrorCode::DeviceUnavailable, ErrorCode::DeviceUnavailable},
    };
    // One machine serves all the places, so it must notice that the entry has been replaced behind
    // its back since the last call.
    DosMachine dos = Machine();
    for (const auto& place : places) {
        SCOPED_TRACE(place.what);
        // Removes a link or FIFO itself, not what a link points to, so the next thing can be
        // planted under the same name.
        std::filesystem::remove(tree_.Path("c/LISTS/files.bbs"));
        place.plant(tree_, "c/LISTS/files.bbs");
        EXPECT_EQ(dos.CreateForOutput(2, "C:\\LISTS\\FILES.BBS").Error(), place.creating);
        EXPECT_EQ(dos.OpenForInput(3, "C:\\LISTS\\FILES.BBS").Error(), place.reading);
        EXPECT_TRUE(dos.CloseAll());
        EXPECT_EQ(tree_.Read("c/victim.txt"), "victim");
    }
    // Drive F is /dev.
    EXPECT_EQ(dos.CreateForOutput(2, "F:\\FULL").Error(), ErrorCode::DeviceUnavailable);
    // /dev/zero has no end, so an open that succeeded would hand a reader endless data.
    EXPECT_EQ(dos.OpenForInput(3, "F:\\ZERO").Error(), ErrorCode::DeviceUnavailable);
    EXPECT_FALSE(dos.IsOpen(2) || dos.IsOpen(3));
}

TEST_F(Files, DeleteRemovesTheEntryNotWhatALinkPointsTo) {
    tree_.File("c/LISTS/file_id.diz", "desc");
    tree_.File("c/target.txt", "keep");
    // Relative to the link's own folder, c/LISTS, so it leads to c/target.txt.
    tree_.Link("c/LISTS/link.txt", "../target.txt");
    DosMachine dos = Machine();
    ASSERT_TRUE(dos.Delete("C:\\LISTS\\FILE_ID.DIZ"));
    EXPECT_FALSE(tree_.Exists("c/LISTS/file_id.diz"));
    ASSERT_TRUE(dos.Delete("C:\\LISTS\\LINK.TXT"));
    EXPECT_FALSE(tree_.Exists("c/LISTS/link.txt"));
    EXPECT_EQ(tree_.Read("c/target.txt"), "keep");
    EXPECT_EQ(dos.Delete("C:\\LISTS\\FILE_ID.DIZ").Error(), ErrorCode::FileNotFound);
    EXPECT_EQ(dos.Delete("C:\\SUB").Error(), ErrorCode::PathFileAccessError);
    EXPECT_EQ(dos.Delete("C:\\NUL").Error(), ErrorCode::PathFileAccessError);
}

TEST_F(Files, ListingGivesDosNamesSizesAndLocalTimes) {
    // Listed times are local, so the zone is fixed to match the expected hour; tzset makes the C
    // library read the new TZ.
    setenv("TZ", "UTC", 1);
    tzset();
    tree_.File("c/sub/Game One.zip", "12345");
    tree_.File("c/sub/.hidden", "");
    tree_.Dir("c/sub/dir");
    tree_.Link("c/sub/dangling", "nowhere");
    tree_.Link("c/sub/passwd", "/etc/passwd");
    const utimbuf times{795262980, 795262980};  // 1995-03-15 10:23:00 UTC
    ASSERT_EQ(utime(tree_.Path("c/sub/Game One.zip").c_str(), &times), 0);

    DosMachine dos = Machine();
    const auto listing = dos.ListDirectory("C:\\SUB");
    ASSERT_TRUE(listing);
    const auto& entries = listing.Value();
    ASSERT_EQ(entries.size(), 3u);  // the dangling link and the one leading out are left out
    // The indexes rely on entries coming in byte order of their host names: "." before "G" before
    // "d". The leading dot cannot be kept, and the changed name gets a number even without a
    // clash.
    EXPECT_EQ(entries[0].dosBase, "HIDDEN~1");
    EXPECT_EQ(entries[0].dosExtension, "");
    EXPECT_TRUE(entries[0].isHidden);
    EXPECT_EQ(entries[1].hostName, "Game One.zip");
    // The space is dropped and the first six letters are kept: "Game One" becomes GAMEONE, then
    // GAMEON~1.
    EXPECT_EQ(entries[1].dosBase, "GAMEON~1");
    EXPECT_EQ(entries[1].dosExtension, "ZIP");
    EXPECT_EQ(entries[1].size, 5u);
    EXPECT_FALSE(entries[1].isDirectory);
    EXPECT_EQ(entries[1].modified.year, 1995);
    EXPECT_EQ(entries[1].modified.month, 3);
    EXPECT_EQ(entries[1].modified.day, 15);
    EXPECT_EQ(entries[1].modified.hour, 10);
    EXPECT_EQ(entries[1].modified.minute, 23);
    EXPECT_EQ(entries[2].dosBase, "DIR");
    EXPECT_TRUE(entries[2].isDirectory);
    EXPECT_EQ(dos.ListDirectory("C:\\NOSUCH").Error(), ErrorCode::PathNotFound);
}

TEST_F(Files, AFileThatVanishesAfterTheListingIsNotFound) {
    tree_.File("c/sub/gone.zip", "x");
    DosMachine dos = Machine();
    // The listing lets the machine learn the name first; opening must not rely on that once the
    // file is gone.
    ASSERT_EQ(dos.ListDirectory("C:\\SUB").Value().size(), 1u);
    std::filesystem::remove(tree_.Path("c/sub/gone.zip"));
    EXPECT_EQ(dos.OpenForInput(1, "C:\\SUB\\GONE.ZIP").Error(), ErrorCode::FileNotFound);
}

}  // namespace
