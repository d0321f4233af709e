// Each scenario runs once for every host call it makes, failing that call, and checks that the
// failure comes back as the right error with nothing left half-done.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "platform/dos/dos_machine.h"
#include "platform/dos/temp_tree.h"
#include "platform/posix/posix_file_system.h"
#include "support/fault_injecting_file_system.h"

namespace {

// Counts the entries under /proc/self/fd. The iterator holds a descriptor of its own while it
// reads, so the count includes that one; it cancels out as long as counts are only compared with
// each other.
int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// fs_ wraps posix_ and so must be declared after it. The tree lives for a whole test, not for one
// run, so a scenario has to put back a file it uses up. guard_ is declared first and therefore
// destroyed last, after the tree.
class FaultInjection : public ::testing::Test {
protected:
    FaultInjection() : fs_(posix_) {
        tree_.Dir("c/lists");
        tree_.Dir("c/in");
        tree_.File("c/in/file_id.diz", std::string(70000, 'd'));
    }

    DosMachine Machine() {
        return DosMachine(fs_, FakeEnvironment({{"TAVORIN_DRIVE_C", tree_.Path("c")}}));
    }

    // Runs the scenario failing call 1, 2, ... with error; check sees the first failure (or
    // None) after each run. Returns how many runs injected a fault.
    int EveryCallFails(int error, const std::function<ErrorCode(DosMachine&)>& scenario,
                       const std::function<void(DosMachine&, ErrorCode)>& check) {
        // No upper bound is needed: the loop ends with the first run that finishes before its nth
        // call. A scenario of 4 host calls meets a fault in runs 1 to 4, run 5 goes through
        // untouched, and the result is 4.
        for (int nth = 1;; ++nth) {
            DosMachine dos = Machine();
            const int descriptors = OpenDescriptors();
            // Armed after the machine is built, so call 1 is the scenario's first.
            fs_.FailCall(nth, error);
            const ErrorCode failure = scenario(dos);
            check(dos, failure);
            // A scenario that stops at a failed write does not reach its own Close, so CloseAll
            // must release the number before descriptors are compared.
            EXPECT_TRUE(dos.CloseAll());
            EXPECT_EQ(OpenDescriptors(), descriptors) << "call " << nth;
            if (!fs_.Injected()) {
                EXPECT_EQ(failure, ErrorCode::None);
                return nth - 1;
            }
            // A stat of a directory that was not reported: the directory's times taken again
            // after a change the program made in it, for its kept table, which a failure there
            // only leaves to be read again. Any stat that leads to a name reports its failure.
            if (failure == ErrorCode::None && fs_.InjectedCall() == HostCall::Stat &&
                std::filesystem::is_directory(fs_.InjectedStatPath())) {
                continue;
            }
            EXPECT_NE(failure, ErrorCode::None) << "call " << nth << " failed unnoticed";
        }
    }

    WorkingDirectoryGuard guard_;
    TempTree tree_;
    PosixFileSystem posix_;
    FaultInjectingFileSystem fs_;
};

// Steps are callables so that those after a failure are not run at all: when a Write fails, the
// Close behind it is skipped and the number stays open for CloseAll.
ErrorCode FirstError(std::initializer_list<std::function<DosStatus()>> steps) {
    for (const auto& step : steps) {
        if (const DosStatus status = step(); !status) return status.Error();
    }
    return ErrorCode::None;
}

TEST_F(FaultInjection, WritingAListing) {
    const std::string bytes(100000, 'x');
    // Carries the outcome from scenario to check, which gets only an error code and could not tell
    // a failed creation from a failed write.
    bool createFailed = false;
    const int runs = EveryCallFails(
        EIO,
        [&](DosMachine& dos) {
            // A file left by the previous run would turn this creation into a reuse, and the check
            // that a failed one leaves no file would not hold. The removal goes straight to the
            // host, so it is not a counted call.
            std::filesystem::remove(tree_.Path("c/lists/FILES.BBS"));
            const DosStatus created = dos.CreateForOutput(2, "C:\\LISTS\\FILES.BBS");
            createFailed = !created;
            return FirstError({[&] { return created; }, [&] { return dos.Write(2, bytes); },
                               [&] { return dos.Write(2, "end\r\n"); },
                               [&] { return dos.Close(2); }});
        },
        [&](DosMachine& dos, ErrorCode failure) {
            if (failure == ErrorCode::None) {
                EXPECT_EQ(tree_.Read("c/lists/FILES.BBS"), bytes + "end\r\n");
                return;
            }
            EXPECT_EQ(failure, ErrorCode::DeviceIoError);
            // A failed creation leaves neither an open number nor a file behind.
            if (createFailed) {
                EXPECT_FALSE(dos.IsOpen(2));
                EXPECT_FALSE(tree_.Exists("c/lists/FILES.BBS"));
            }
        });
    // A scenario that made no host calls would pass the loop with a result of 0; this floor rules
    // that out.
    EXPECT_GE(runs, 4);
}

TEST_F(FaultInjection, ReadingADescription) {
    EveryCallFails(
        EIO,
        [&](DosMachine& dos) {
            const DosStatus opened = dos.OpenForInput(3, "C:\\IN\\FILE_ID.DIZ");
            if (!opened) {
                EXPECT_FALSE(dos.IsOpen(3));
                return opened.Error();
            }
            std::size_t count = 0;
            for (;;) {
                const DosResult<bool> atEnd = dos.AtEnd(3);
                // Finding the end can itself fail, and that must come back as an error, not as the
                // end of the file.
                if (!atEnd) return atEnd.Error();
                if (atEnd.Value()) break;
                if (const auto byte = dos.ReadByte(3); !byte) return byte.Error();
                ++count;
            }
            // A read failure mistaken for the end would show here as a short count.
            EXPECT_EQ(count, 70000u);
            return dos.Close(3).Error();
        },
        [](DosMachine& dos, ErrorCode failure) {
            if (failure == ErrorCode::None) {
                EXPECT_FALSE(dos.IsOpen(3));
            } else {
                EXPECT_EQ(failure, ErrorCode::DeviceIoError);
            }
        });
}

TEST_F(FaultInjection, ChangingDirectory) {
    std::filesystem::current_path(tree_.Path("c"));
    EveryCallFails(
        EIO, [](DosMachine& dos) { return dos.ChangeDirectory("C:\\LISTS").Error(); },
        [&](DosMachine& dos, ErrorCode failure) {
            const std::string here = std::filesystem::current_path().string();
            if (failure == ErrorCode::None) {
                EXPECT_EQ(here, tree_.Path("c/lists"));
                // A run can succeed and still be followed by another, when a tolerated stat
                // failure was injected, so the start directory is put back.
                std::filesystem::current_path(tree_.Path("c"));
                return;
            }
            EXPECT_EQ(failure, ErrorCode::DeviceIoError);
            EXPECT_EQ(here, tree_.Path("c"));
            // The empty string is the drive's root: the machine's own idea of the directory must
            // stay in step with the process's.
            EXPECT_EQ(dos.CurrentDirectory(0).Value(), "");
        });
}

TEST_F(FaultInjection, DeletingAFile) {
    EveryCallFails(
        EIO,
        [&](DosMachine& dos) {
            tree_.File("c/lists/dirtemp", "x");
            return dos.Delete("C:\\LISTS\\DIRTEMP").Error();
        },
        [&](DosMachine&, ErrorCode failure) {
            EXPECT_EQ(tree_.Exists("c/lists/dirtemp"), failure != ErrorCode::None);
        });
}

// One errno means different things depending on what failed.
TEST_F(FaultInjection, ErrnoReadsAsTheDosErrorOfWhatFailed) {
    const struct {
        const char* what;
        HostCall call;
        int error;
        ErrorCode expected;
        std::function<DosStatus(DosMachine&)> scenario;
    } cases[] = {
        {"creating in a refusing directory", HostCall::Open, EACCES, ErrorCode::PermissionDenied,
         [](DosMachine& dos) { return dos.CreateForOutput(2, "C:\\LISTS\\NEW.BBS"); }},
        {"opening a refusing file", HostCall::Open, EACCES, ErrorCode::PathFileAccessError,
         [](DosMachine& dos) { return dos.OpenForInput(1, "C:\\IN\\FILE_ID.DIZ"); }},
        {"a name too long for the host", HostCall::Open, ENAMETOOLONG, ErrorCode::BadFileName,
         [](DosMachine& dos) { return dos.OpenForInput(1, "C:\\IN\\FILE_ID.DIZ"); }},
        {"writing to a full disk", HostCall::Write, ENOSPC, ErrorCode::DiskFull,
         [](DosMachine& dos) {
             // The single byte waits in the buffer, so the error surfaces in the Close step.
             return FirstError({[&] { return dos.CreateForOutput(2, "C:\\LISTS\\A.BBS"); },
                                [&] { return dos.Write(2, "x"); }, [&] { return dos.Close(2); }});
         }},
        {"writing to a write-protected disk", HostCall::Write, EACCES, ErrorCode::PermissionDenied,
         [](DosMachine& dos) {
             // There is no Close step here: 70000 bytes must make Write itself report the error.
             return FirstError({[&] { return dos.CreateForOutput(2, "C:\\LISTS\\A.BBS"); },
                                [&] { return dos.Write(2, std::string(70000, 'x')); }});
         }},
        {"closing after an I/O error", HostCall::Close, EIO, ErrorCode::DeviceIoError,
         [](DosMachine& dos) {
             return FirstError({[&] { return dos.OpenForInput(1, "C:\\IN\\FILE_ID.DIZ"); },
                                [&] { return dos.Close(1); }});
         }},
        {"listing a refusing directory", HostCall::ReadDirectory, EACCES,
         ErrorCode::PermissionDenied,
         [](DosMachine& dos) { return DosStatus(dos.ListDirectory("C:\\IN").Error()); }},
    };
    for (const auto& c : cases) {
        DosMachine dos = Machine();
        // With a call kind given, 1 means the first call of that kind, so the write cases get past
        // the open before it.
        fs_.FailCall(1, c.error, c.call);
        EXPECT_EQ(c.scenario(dos).Error(), c.expected) << c.what;
        EXPECT_TRUE(fs_.Injected()) << c.what;
        EXPECT_TRUE(dos.CloseAll()) << c.what;
        EXPECT_FALSE(dos.IsOpen(1) || dos.IsOpen(2)) << c.what;
    }
}

}  // namespace
