// Whole catalogue runs in process with the target folder swapped for a symlink to a folder outside
// the drive just before the Nth host call, for N = 1, 2, ... until the swap comes after the run's
// last call. Whenever the swap comes, nothing is ever made where the symlink leads; a run that the
// swap meets after it took the folder ends on the disk-error screen, or finishes with everything
// in the folder it took. The source swapped the same way: the run reads the folder it took
// through its handle, so a run lists that folder whatever its path leads to later, and never what
// the symlink leads to.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/posix/posix_file_system.h"
#include "run/command_line.h"
#include "run/run_sequence.h"
#include "runtime/run_state.h"
#include "support/fault_injecting_file_system.h"
#include "support/host_files.h"
#include "support/model_console.h"
#include "support/sample_data.h"
#include "support/scratch_drives.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view Keys = "C:\\SRC\rC:\\OUT\r\ryyx";

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

enum class Ending { Finished, DiskError, Other };

Ending EndingOf(const ModelConsole& console) {
    for (int row = 1; row <= 25; ++row) {
        if (console.Row(row).find("ABORTED DUE TO A DISK ERROR") != std::string::npos)
            return Ending::DiskError;
        if (console.Row(row).find("Text file: FILES.BBS written to C:\\OUT") != std::string::npos)
            return Ending::Finished;
    }
    return Ending::Other;
}

// Three ZIP archives, two with a description, and a plain file; made once with zip.
class Collection {
public:
    static const Collection& Get() {
        static const Collection collection;
        return collection;
    }
    bool Made() const { return made_; }
    const fs::path& Source() const { return source_; }

private:
    Collection() : source_(folder_.Path() / "SRC") {
        if (!HaveTool("zip")) return;
        fs::create_directories(source_);
        const fs::path work = folder_.Path() / "work";
        for (const char* name : {"GAME.ZIP", "TOOL.ZIP", "NODIZ.ZIP"}) {
            fs::remove_all(work);
            fs::create_directories(work);
            std::vector<std::string> command = {"zip", "-q", "-X", name, "README.TXT"};
            WriteFileBytes(work / "README.TXT", SampleText(300, 2));
            if (std::string_view(name) != "NODIZ.ZIP") {
                WriteFileBytes(work / "FILE_ID.DIZ", SampleText(200, 1));
                command.emplace_back("FILE_ID.DIZ");
            }
            if (RunTool(command, work) != 0) return;
            fs::rename(work / name, source_ / name);
        }
        WriteFile(source_ / "README.TXT", "plain\r\n");
        fs::remove_all(work);
        made_ = true;
    }

    ScratchDir folder_;
    fs::path source_;
    bool made_ = false;
};

enum class Swapped { Target, Source };

struct SwapRun {
    bool swapped = false;  // the swap came before the run's last call
    Ending ending = Ending::Other;
    std::string listing;            // the target's FILES.BBS afterwards, if any
    std::set<std::string> outside;  // what the symlink's destination holds afterwards
    std::set<std::string> held;     // what the folder swapped out holds afterwards
};

// A run with the target (or the source) swapped at call `at` (0: never). Where the swapped
// source's symlink leads stands an archive of another name.
SwapRun RunSwappingAt(int at, Swapped which = Swapped::Target) {
    PosixFileSystem real;
    FaultInjectingFileSystem files(real);
    SwapRun result;
    {
        ScratchDrives drives("", &files);
        fs::copy(Collection::Get().Source(), drives.Host("SRC"));
        drives.MakeDirectory("OUT");
        const fs::path outside = drives.Root() / "elsewhere";
        fs::create_directories(outside);
        const fs::path target = drives.Host("OUT");
        const fs::path swappedFolder = drives.Host(which == Swapped::Target ? "OUT" : "SRC");
        const fs::path movedAway = drives.Root() / "out-taken";
        if (which == Swapped::Source) fs::copy(drives.Host("SRC/GAME.ZIP"), outside / "OTHER.ZIP");
        if (at > 0) {
            files.ActAtCall(at, [&] {
                fs::rename(swappedFolder, movedAway);
                fs::create_directory_symlink(outside, swappedFolder);
            });
        }
        ModelConsole console{std::string(Keys)};
        SetCommandTail("");
        try {
            RunSequence();
        } catch (...) {
        }
        ResetRunState();
        result.swapped = files.Injected();
        result.ending = EndingOf(console);
        result.outside = NamesIn(outside);
        // The folder the run took as its target, wherever it is now.
        const fs::path taken = result.swapped && which == Swapped::Target ? movedAway : target;
        result.held = NamesIn(taken);
        if (fs::exists(taken / "FILES.BBS")) result.listing = ReadFileText(taken / "FILES.BBS");
    }
    return result;
}

TEST(SwappedTarget, NothingIsEverMadeWhereTheSymlinkLeads) {
    if (!Collection::Get().Made()) GTEST_SKIP() << "zip is not installed";
    ::unsetenv("COMSPEC");
    const SwapRun clean = RunSwappingAt(0);
    ASSERT_EQ(clean.ending, Ending::Finished);
    ASSERT_TRUE(clean.held.contains("FILES.BBS"));

    int diskErrors = 0;
    int finished = 0;
    int at = 1;
    for (;; ++at) {
        const SwapRun run = RunSwappingAt(at);
        if (!run.swapped) break;
        EXPECT_TRUE(run.outside.empty())
            << "swapped at call " << at << ": " << *run.outside.begin() << " made outside";
        if (run.ending == Ending::DiskError) ++diskErrors;
        // A run that finishes has its listing in the folder it took, and nothing else of its own.
        if (run.ending == Ending::Finished) {
            ++finished;
            EXPECT_TRUE(run.held.contains("FILES.BBS")) << "swapped at call " << at;
            EXPECT_FALSE(run.held.contains("FILE_ID.DIZ")) << "swapped at call " << at;
        }
    }
    ASSERT_GT(at, 50);
    // The swap met the run while it worked in the folder: the catalogue ended there.
    EXPECT_GT(diskErrors, at / 2);
    std::cout << at - 1 << " runs: " << diskErrors << " on the disk-error screen, " << finished
              << " finished\n";
}

// Once the run holds the source, the symlink swapped in changes nothing: it lists the folder it
// took, whole; what the symlink leads to is never read, and nothing is made there.
TEST(SwappedSource, TheRunListsTheFolderItTook) {
    if (!Collection::Get().Made()) GTEST_SKIP() << "zip is not installed";
    ::unsetenv("COMSPEC");
    const SwapRun clean = RunSwappingAt(0, Swapped::Source);
    ASSERT_EQ(clean.ending, Ending::Finished);
    const std::string whole = clean.listing;
    for (const char* name : {"GAME.ZIP", "TOOL.ZIP", "NODIZ.ZIP", "README.TXT"})
        ASSERT_NE(whole.find(name), std::string::npos) << name;

    int finishedWhole = 0;
    int at = 1;
    for (;; ++at) {
        const SwapRun run = RunSwappingAt(at, Swapped::Source);
        if (!run.swapped) break;
        EXPECT_EQ(run.outside, std::set<std::string>{"OTHER.ZIP"}) << "swapped at call " << at;
        EXPECT_EQ(run.listing.find("OTHER.ZIP"), std::string::npos) << "swapped at call " << at;
        EXPECT_FALSE(run.held.contains("FILE_ID.DIZ")) << "swapped at call " << at;
        if (run.ending == Ending::Finished && run.listing == whole) ++finishedWhole;
    }
    ASSERT_GT(at, 50);
    // Only a swap before the run took the folder can stop it (the path then leads out of the
    // drive, or not to the folder just opened); every later one leaves the listing whole.
    EXPECT_GT(finishedWhole, at * 3 / 4);
    std::cout << at - 1 << " runs: " << finishedWhole << " finished with the whole listing\n";
}

}  // namespace
