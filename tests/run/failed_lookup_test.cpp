// A look-up of the host behind a DOS name that fails is never taken as its answer. Whole runs in
// process with the Nth host call failing with EIO, for every N: the run that lists the target
// folder itself (it must tell its own listing from the files of the folder) and the run that
// lists host names (it must find each file's host name). A run that ends on "FINISHED!" has
// written the fault-free listing byte for byte; any other run ends on an end screen. And the
// target's lock: one the host fails to give ends the run, a file system without locks does not.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/posix/posix_file_system.h"
#include "run/command_line.h"
#include "run/run_sequence.h"
#include "runtime/run_state.h"
#include "support/fault_injecting_file_system.h"
#include "support/model_console.h"
#include "support/scratch_drives.h"

namespace {

namespace fs = std::filesystem;

enum class Ending { Finished, DiskError, Other };

struct Scenario {
    const char* name;
    const char* keys;
    bool hostNames;
};

struct RunResult {
    Ending ending = Ending::Other;
    bool injected = false;
    std::string listing;
    std::string screen;
};

// The faults of one run, set as it starts.
using FaultSetting = std::function<void(FaultInjectingFileSystem&)>;

RunResult RunOnce(const Scenario& scenario, const FaultSetting& setFaults) {
    PosixFileSystem real;
    FaultInjectingFileSystem faults(real);
    RunResult result;
    ScratchDrives drives("", &faults);
    drives.MakeDirectory("SRC");
    WriteFile(drives.Host("SRC/readme.txt"), "read me\r\n");
    WriteFile(drives.Host("SRC/My Long Name.txt"), "a long name\r\n");
    WriteFile(drives.Host("SRC/FILES.BBS"), "the listing of the run before\r\n");
    SetCommandTail("");
    ResetRunState();
    ProgramStart.ListHostNames = scenario.hostNames;
    {
        ModelConsole console{scenario.keys};
        setFaults(faults);
        try {
            RunSequence();
        } catch (...) {
            ADD_FAILURE() << scenario.name << ": an exception escaped";
        }
        result.injected = faults.Injected();
        for (int row = 1; row <= 25; ++row) result.screen += console.Row(row) + "\n";
        if (console.Text(10, 34, 9) == "FINISHED!") result.ending = Ending::Finished;
        if (console.Text(12, 25, 29) == " ABORTED DUE TO A DISK ERROR ")
            result.ending = Ending::DiskError;
    }
    ProgramStart.ListHostNames = false;
    ResetRunState();
    if (fs::exists(drives.Host("SRC/FILES.BBS")))
        result.listing = ReadFileText(drives.Host("SRC/FILES.BBS"));
    return result;
}

RunResult RunFailingCall(const Scenario& scenario, int failingCall) {
    return RunOnce(scenario, [&](FaultInjectingFileSystem& faults) {
        if (failingCall > 0) faults.FailCall(failingCall, EIO);
    });
}

class FailedLookup : public ::testing::TestWithParam<Scenario> {};

TEST_P(FailedLookup, NeverTakenAsTheAnswer) {
    ::unsetenv("COMSPEC");
    const Scenario& scenario = GetParam();
    const RunResult reference = RunFailingCall(scenario, 0);
    ASSERT_EQ(reference.ending, Ending::Finished) << reference.screen;
    // The fault-free listing is right: the older listing is no file of the folder, and each file
    // is named as the run was asked to name it.
    EXPECT_EQ(reference.listing.find("FILES."), std::string::npos) << reference.listing;
    if (scenario.hostNames) {
        EXPECT_NE(reference.listing.find("\"My Long Name.txt\""), std::string::npos);
        EXPECT_NE(reference.listing.find("readme.txt"), std::string::npos);
    }

    int diskErrors = 0;
    for (int call = 1;; ++call) {
        ASSERT_LT(call, 5000) << "faults keep coming";
        const RunResult run = RunFailingCall(scenario, call);
        if (!run.injected) break;
        diskErrors += run.ending == Ending::DiskError ? 1 : 0;
        if (run.ending == Ending::Finished) {
            EXPECT_EQ(run.listing, reference.listing) << "finished at N = " << call << "\n"
                                                      << run.screen;
        }
    }
    EXPECT_GT(diskErrors, 0);
}

// Source and target the one folder C:\SRC; all files, no header.
const Scenario Scenarios[] = {
    {"the target is the source", "C:\\SRC\rC:\\SRC\r\ryyx", false},
    {"host names", "C:\\SRC\rC:\\SRC\r\ryyx", true},
};

TEST(TargetLock, AFailedLockEndsTheRunAndNoLocksAtAllDoNot) {
    ::unsetenv("COMSPEC");
    const Scenario& run = Scenarios[0];
    struct Case {
        int error;
        Ending ending;
    };
    for (const Case c : {Case{EIO, Ending::DiskError}, Case{EMFILE, Ending::DiskError},
                         Case{ENOLCK, Ending::Finished}, Case{EOPNOTSUPP, Ending::Finished}}) {
        const RunResult result = RunOnce(run, [&](FaultInjectingFileSystem& faults) {
            faults.FailCall(1, c.error, HostCall::LockExclusive);
        });
        EXPECT_TRUE(result.injected);
        EXPECT_EQ(result.ending, c.ending) << "errno " << c.error << "\n" << result.screen;
    }
}

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

INSTANTIATE_TEST_SUITE_P(EveryCall, FailedLookup, ::testing::ValuesIn(Scenarios),
                         [](const ::testing::TestParamInfo<Scenario>& param) {
                             return param.index == 0 ? std::string("TargetIsSource")
                                                     : std::string("HostNames");
                         });

}  // namespace
