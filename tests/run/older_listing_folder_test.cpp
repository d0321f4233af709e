// The subfolder OLDLIST that keeps the older listing apart, in whole runs in process over a file
// system that fails or is changed at a chosen call: a folder that cannot be made, and one that
// another process swaps for a symlink just before the run holds it, end the run under the disk
// error handler with the older listing where it was and nothing put where the symlink leads.
#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/posix/posix_file_system.h"
#include "run/command_line.h"
#include "run/run_sequence.h"
#include "runtime/run_report.h"
#include "runtime/run_state.h"
#include "support/fault_injecting_file_system.h"
#include "support/model_console.h"
#include "support/scratch_drives.h"

namespace {

namespace fs = std::filesystem;

const std::string Older = "README       the listing of the run before\r\n";

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The enigma layout's run of SRC into itself, with an older listing there.
RunOutcome CatalogueIntoItself(ScratchDrives& drives) {
    fs::create_directories(drives.Host("SRC"));
    std::ofstream(drives.Host("SRC/README"), std::ios::binary) << "a file of the area\r\n";
    std::ofstream(drives.Host("SRC/FILES.BBS"), std::ios::binary) << Older;
    ProgramStart.ListingLayout = "enigma";
    TheRunReport() = RunReport{};
    {
        StringKeyboard keyboard("C:\\SRC\rC:\\SRC\r\ryn ");
        SilentDisplay display;
        Console console(display, keyboard);
        ConsoleBinding binding(console, false);
        SetCommandTail("");
        RunSequence();
    }
    const RunOutcome outcome = TheRunReport().outcome;
    ProgramStart.ListingLayout = "standard";
    TheRunReport() = RunReport{};
    ResetRunState();
    return outcome;
}

TEST(OlderListingFolder, ThatCannotBeMadeEndsTheRunWithNothingMoved) {
    PosixFileSystem real;
    FaultInjectingFileSystem files(real);
    ScratchDrives drives("", &files);
    files.FailCall(1, EACCES, HostCall::MakeDirectory);
    EXPECT_EQ(CatalogueIntoItself(drives), RunOutcome::DiskError);
    EXPECT_TRUE(files.Injected());
    EXPECT_EQ(Contents(drives.Host("SRC/FILES.BBS")), Older);
    EXPECT_FALSE(fs::exists(drives.Host("SRC/OLDLIST")));
}

// The swap is made just before each hold in turn: the one that counts comes after the folder is
// made and checked, before the run holds it.
TEST(OlderListingFolder, SwappedForASymlinkBeforeItIsHeldIsRefused) {
    bool swapped = false;
    for (int hold = 1; hold <= 4 && !swapped; ++hold) {
        SCOPED_TRACE("swapped at hold " + std::to_string(hold));
        PosixFileSystem real;
        FaultInjectingFileSystem files(real);
        ScratchDrives drives("", &files);
        const fs::path folder = drives.Host("SRC/OLDLIST"), elsewhere = drives.Host("ELSEWHERE");
        fs::create_directories(elsewhere);
        files.ActAtCall(
            hold,
            [&] {
                if (!fs::is_directory(fs::symlink_status(folder))) return;
                fs::rename(folder, drives.Host("SRC/MOVED"));
                fs::create_directory_symlink(elsewhere, folder);
                swapped = true;
            },
            HostCall::HoldDirectory);
        const RunOutcome outcome = CatalogueIntoItself(drives);
        if (!swapped) continue;
        EXPECT_EQ(outcome, RunOutcome::DiskError);
        EXPECT_EQ(Contents(drives.Host("SRC/FILES.BBS")), Older);
        EXPECT_TRUE(fs::is_empty(elsewhere));
        EXPECT_TRUE(fs::is_empty(drives.Host("SRC/MOVED")));
    }
    EXPECT_TRUE(swapped) << "no hold came after the folder was made";
}

}  // namespace
