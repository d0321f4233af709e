// A new file takes its name only when complete: before that no name shows it, a failure at any
// host call leaves the old file or the new one and nothing else, and so does a signal.
#include "platform/posix/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "platform/posix/posix_file_system.h"
#include "platform/posix/write_all.h"
#include "support/child_process.h"
#include "support/fault_injecting_file_system.h"
#include "support/host_files.h"

namespace {

namespace fs = std::filesystem;

// The iterator skips only "." and "..", so a hidden temporary file is listed and a leftover one
// shows in any comparison of names.
std::set<std::string> Names(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename());
    return names;
}

// The two ways a file is pending: unnamed, or under a hidden name where the file system has no
// unnamed files.
struct Way {
    const char* what;
    bool hidden;
};
// Unnamed comes first because Files() never takes back the missing call once it has been set for
// the hidden way on the same fixture.
constexpr Way Ways[] = {{"unnamed", false}, {"hidden", true}};

// Runs a pending file over the real file system through a wrapper that can make chosen calls fail.
// real_ must stay declared before files_, which is constructed from it.
class PendingFiles : public ::testing::Test {
protected:
    PendingFiles() : files_(real_) {}

    FaultInjectingFileSystem& Files(const Way& way) {
        // Refusing the unnamed open with the errno of a file system that lacks it forces the
        // fallback to a hidden name.
        if (way.hidden) files_.Lacks(HostCall::OpenUnnamed, EOPNOTSUPP);
        return files_;
    }
    // Writes the bytes as the new target; the errno of the first failure, or 0.
    int Place(HostFileSystem& fs, const std::string& bytes) {
        // The first error skips the steps after it. The pending file is destroyed on return, so
        // callers see the directory after its cleanup, whether or not it was committed.
        PendingFile file(fs, dir_.Path().string());
        int error = file.Error();
        if (error == 0) error = WriteAll(fs, file.Fd(), bytes);
        if (error == 0) error = file.Commit(Target().string());
        return error;
    }
    fs::path Target() const { return dir_ / "FILE_ID.DIZ"; }

    ScratchDir dir_;
    PosixFileSystem real_;
    FaultInjectingFileSystem files_;
};

TEST_F(PendingFiles, TakesItsNameOnlyWhenCommitted) {
    // A fixed mask makes the expected mode independent of the environment: 0666 without 022 is
    // 0644. The old mask is put back at the end.
    const mode_t mask = ::umask(022);
    for (const Way& way : Ways) {
        for (const bool replacing : {false, true}) {
            SCOPED_TRACE(std::string(way.what) + (replacing ? ", replacing" : ", new"));
            fs::remove_all(Target());
            // Longer than the new content, so writing over the old bytes in place would leave a
            // tail that the comparison catches.
            if (replacing) WriteFile(Target(), "an older and longer file");
            const std::set<std::string> before = Names(dir_.Path());
            PendingFile file(Files(way), dir_.Path().string());
            ASSERT_EQ(file.Error(), 0);
            ASSERT_EQ(WriteAll(files_, file.Fd(), "new"), 0);
            // While pending, a hidden file adds one name and an unnamed one adds none: when
            // replacing, the count goes from 1 to 2 or stays at 1.
            EXPECT_EQ(Names(dir_.Path()).size(), before.size() + (way.hidden ? 1 : 0));
            ASSERT_EQ(file.Commit(Target().string()), 0);
            EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"FILE_ID.DIZ"});
            EXPECT_EQ(ReadFileText(Target()), "new");
            EXPECT_EQ(fs::status(Target()).permissions(), fs::perms(0644));
        }
    }
    ::umask(mask);
}

TEST_F(PendingFiles, AnythingButARegularFileInTheNamesPlaceIsLeftAlone) {
    const struct {
        const char* what;
        void (*make)(const fs::path& place, const fs::path& victim);
        int error;
    } places[] = {
        {"a symlink", [](const fs::path& p, const fs::path& v) { fs::create_symlink(v, p); },
         ELOOP},
        {"a FIFO", [](const fs::path& p, const fs::path&) { ::mkfifo(p.c_str(), 0600); }, ENXIO},
        {"a directory", [](const fs::path& p, const fs::path&) { fs::create_directory(p); },
         EISDIR},
    };
    for (const Way& way : Ways) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(way.what) + ", " + place.what);
            // The victim lives in a directory of its own, so the listing of the target's directory
            // can be required to hold the target's name alone.
            ScratchDir victimDir;
            WriteFile(victimDir / "victim", "victim");
            fs::remove_all(Target());
            place.make(Target(), victimDir / "victim");
            EXPECT_EQ(Place(Files(way), "new"), place.error);
            EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"FILE_ID.DIZ"});
            EXPECT_EQ(ReadFileText(victimDir / "victim"), "victim");
        }
    }
}

// Fails the first host call, then the second, and so on, starting afresh each time, until a run
// finishes before its chosen call is reached. If a run makes five calls, the sixth round injects
// nothing, must succeed, and ends the loop.
TEST_F(PendingFiles, EveryFailingCallLeavesTheOldFileOrTheNewOne) {
    for (const Way& way : Ways) {
        for (const bool replacing : {false, true}) {
            for (int nth = 1;; ++nth) {
                SCOPED_TRACE(std::string(way.what) + (replacing ? ", replacing" : ", new") +
                             ", call " + std::to_string(nth));
                fs::remove_all(Target());
                if (replacing) WriteFile(Target(), "old");
                HostFileSystem& fs = Files(way);
                files_.FailCall(nth, EIO);
                const int error = Place(fs, "new");
                // Holds both ways: an injected failure must be reported, not swallowed, and
                // without one there must be no error.
                EXPECT_EQ(error != 0, files_.Injected()) << std::strerror(error);
                // Empty stands for no file at all: a failed first write has no older file to fall
                // back on.
                const std::string expected = error == 0 ? "new" : replacing ? "old" : "";
                if (expected.empty()) {
                    EXPECT_TRUE(Names(dir_.Path()).empty());
                } else {
                    EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"FILE_ID.DIZ"});
                    EXPECT_EQ(ReadFileText(Target()), expected);
                }
                if (!files_.Injected()) break;
            }
        }
    }
}

// The program is ended while the file is written, or, when it replaces a file, just before the
// rename that needs a second name for a moment.
TEST_F(PendingFiles, ASignalLeavesNoTemporaryFile) {
    // SIGKILL cannot be caught, so no cleanup can run after it; it is paired only with the unnamed
    // way, where there is no name to remove. The hidden way gets signals that a process can
    // handle.
    const struct {
        const Way& way;
        int signalNumber;
        HostCall at;
    } cases[] = {
        {Ways[0], SIGKILL, HostCall::Write}, {Ways[0], SIGTERM, HostCall::Rename},
        {Ways[1], SIGTERM, HostCall::Write}, {Ways[1], SIGINT, HostCall::Write},
        {Ways[1], SIGHUP, HostCall::Rename}, {Ways[1], SIGQUIT, HostCall::Write},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.way.what) + ", " + strsignal(c.signalNumber));
        WriteFile(Target(), "old");
        // The signal is armed inside the callback, so it strikes the child while this process
        // lives on to inspect the directory.
        const int status = StatusOfChild([&] {
            HostFileSystem& fs = Files(c.way);
            files_.RaiseAtCall(1, c.signalNumber, c.at);
            Place(fs, "new");
        });
        // The child has to die of the signal itself; cleaning up and then exiting normally would
        // not do.
        EXPECT_TRUE(EndedBy(status, c.signalNumber));
        EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"FILE_ID.DIZ"});
        EXPECT_EQ(ReadFileText(Target()), "old");
    }
}

}  // namespace
