// Whole runs of `tavorin catalog --recursive` over a tree of four folders, each with an older
// listing, with the Nth host call of the run failing (EIO, ENOSPC, EACCES), raising SIGTERM in
// the folder's own run, or sending SIGTERM to the program, for N over the calls of every folder;
// with one job and with three. The calls are counted across the folders' processes, so that N
// names one call of the whole run, in whichever folder makes it.
//
// After each faulty run: every folder the summary does not name as unfinished has its whole
// listing (byte for byte a clean run's, but for the entries it told it could not read, listed
// without their descriptions) and its older listing under the backup name; the folder that did
// not finish keeps its last whole listing under its own or its backup name, and the summary
// names it with its reason; at most one folder is unfinished; no file of the program's is left;
// the exit status is the worst of the folders'. A run that SIGTERM ends leaves each folder as it
// was, or whole, or with its older listing under one of the names. A clean run after each makes
// every folder's listing whole again. The figures of each loop are printed.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "run/catalog_command.h"
#include "runtime/run_report.h"
#include "support/child_process.h"
#include "support/fault_injecting_file_system.h"
#include "support/host_files.h"
#include "support/listing_entries.h"
#include "support/sample_data.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const SampleBytes& bytes) { return {bytes.begin(), bytes.end()}; }

// The folders of the tree, relative to its root; "" is the root itself.
const std::vector<std::string> Folders = {"", "A", "B", "B/C"};

std::string OlderListing(const std::string& folder) {
    return "the listing of " + (folder.empty() ? std::string("the root") : folder) +
           " before this run\r\n";
}

// Every file of a folder by its name, with its bytes; its subfolders are no files of it.
using FolderContents = std::map<std::string, std::string>;

FolderContents ContentsOf(const fs::path& folder) {
    FolderContents contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory()) continue;
        contents[entry.path().filename().string()] =
            entry.is_regular_file() ? ReadFileText(entry.path()) : std::string("<not a file>");
    }
    return contents;
}

using TreeContents = std::map<std::string, FolderContents>;

TreeContents ContentsOfTree(const fs::path& root) {
    TreeContents tree;
    for (const std::string& folder : Folders) tree[folder] = ContentsOf(root / folder);
    return tree;
}

// Archives with and without descriptions, one that is none, plain files; made once with zip.
class Tree {
public:
    static const Tree& Get() {
        static const Tree tree;
        return tree;
    }
    bool Made() const { return made_; }
    // A fresh copy at root, every file of the same date.
    void CopyTo(const fs::path& root) const {
        fs::copy(folder_ / "TREE", root, fs::copy_options::recursive);
        const timespec times[2] = {{800'000'000, 0}, {800'000'000, 0}};
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
            ::utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
    }

private:
    Tree() {
        if (!HaveTool("zip")) return;
        const fs::path root = folder_ / "TREE";
        struct Archive {
            const char* path;
            std::vector<std::pair<const char*, std::string>> members;
        };
        const Archive archives[] = {
            {"GAME.ZIP",
             {{"FILE_ID.DIZ", Text(SampleText(300, 1))}, {"GAME.EXE", Text(SampleNoise(900, 2))}}},
            {"A/TOOL.ZIP", {{"FILE_ID.DIZ", Text(SampleText(500, 3))}}},
            {"A/NODIZ.ZIP", {{"README.TXT", Text(SampleText(400, 4))}}},
            {"B/LONG.ZIP", {{"FILE_ID.DIZ", Text(SampleText(1500, 5))}}},
            {"B/C/DEEP.ZIP", {{"file_id.diz", Text(SampleText(200, 6))}}},
        };
        const fs::path work = folder_ / "work";
        for (const Archive& archive : archives) {
            fs::remove_all(work);
            fs::create_directories(work);
            std::vector<std::string> command = {"zip", "-q", "-X", "-9", "archive.zip"};
            for (const auto& [name, bytes] : archive.members) {
                WriteFile(work / name, bytes);
                command.emplace_back(name);
            }
            if (RunTool(command, work) != 0) return;
            fs::create_directories((root / archive.path).parent_path());
            fs::rename(work / "archive.zip", root / archive.path);
        }
        fs::remove_all(work);
        WriteFile(root / "README.TXT", Text(SampleText(200, 7)));
        WriteFile(root / "A/NOTES", "no extension\r\n");
        WriteFile(root / "B/BROKEN.ZIP", "this is not an archive\r\n");
        WriteFileBytes(root / "B/C/SETUP.EXE", SampleNoise(700, 8));
        for (const std::string& folder : Folders)
            WriteFile(root / folder / "FILES.BBS", OlderListing(folder));
        made_ = true;
    }

    ScratchDir folder_;
    bool made_ = false;
};

// One way of failing, for a whole loop of runs.
struct Kind {
    const char* name;
    int error;                // the call fails with this
    int signalToFolder = 0;   // or the folder's run raises this at the call
    int signalToProgram = 0;  // or the program is sent this at the call
};

const Kind Kinds[] = {
    {"EIO", EIO},
    {"ENOSPC", ENOSPC},
    {"EACCES", EACCES},
    {"SIGTERM in the folder's run", 0, SIGTERM},
    {"SIGTERM to the program", 0, 0, SIGTERM},
};

struct Setting {
    Kind kind;
    int jobs;
};

void PrintTo(const Setting& setting, std::ostream* out) {
    *out << setting.kind.name << ", --jobs " << setting.jobs;
}

// What one run left: its wait status, what it told, what it did to the tree.
struct RunResult {
    int status = 0;
    std::string told;  // standard error
    bool injected = false;
    HostCall injectedCall = HostCall::Any;
    int calls = 0;
    TreeContents after;
};

RunResult RunCatalog(const fs::path& root, const fs::path& told, FaultInjectingFileSystem& faults,
                     int jobs) {
    RunResult result;
    const std::string jobsText = std::to_string(jobs);
    const std::string rootText = root.string();
    result.status = StatusOfChild([&] {
        const int fd = ::open(told.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(120);
        std::vector<std::string> words = {"--recursive", "--jobs", jobsText, rootText};
        std::vector<char*> pointers;
        for (std::string& word : words) pointers.push_back(word.data());
        ::_exit(CatalogCommandThrough(pointers, faults));
    });
    result.told = ReadFileText(told);
    result.injected = faults.Injected();
    result.injectedCall = faults.InjectedCall();
    result.calls = faults.CallCount();
    result.after = ContentsOfTree(root);
    return result;
}

// The outcome named at the end of a summary's folder line.
RunOutcome OutcomeNamedIn(const std::string& line) {
    RunOutcome named = RunOutcome::RunTimeError;
    std::size_t at = std::string::npos;
    for (int value = 0; value <= static_cast<int>(RunOutcome::NoTerminal); ++value) {
        const auto outcome = static_cast<RunOutcome>(value);
        const std::size_t found = line.rfind(std::string(", ") + OutcomeName(outcome));
        const std::size_t plain = line.rfind(std::string(": ") + OutcomeName(outcome));
        for (const std::size_t place : {found, plain}) {
            if (place != std::string::npos && (at == std::string::npos || place < at)) {
                at = place;
                named = outcome;
            }
        }
    }
    return named;
}

// What the run told of each folder: its outcome in its line, and the summary's line for it when
// it did not finish.
struct Told {
    std::map<std::string, RunOutcome> outcomes;
    std::map<std::string, std::string> unfinished;
};

Told WhatWasTold(const std::string& text, const fs::path& root) {
    Told told;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        for (const std::string& folder : Folders) {
            const std::string path = folder.empty() ? root.string() : (root / folder).string();
            if (line.starts_with("tavorin: " + path + ": "))
                told.outcomes[folder] = OutcomeNamedIn(line);
            const std::string prefix = "tavorin: not finished: " + path + ": ";
            if (line.starts_with(prefix)) told.unfinished[folder] = line.substr(prefix.size());
        }
    }
    return told;
}

// The whole listing with the entries that the listing given lists without a description listed
// so: what a run that could not read those archives writes.
std::string WithTheDescriptionsMissingIn(std::string whole, const std::string& listing) {
    const std::string missing = " No description available for this file.";
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == ' ' || !line.ends_with(missing)) continue;
        whole = WithoutDescription(whole, line.substr(0, line.find(' ')));
    }
    return whole;
}

class TreeFaultLoop : public ::testing::TestWithParam<Setting> {};

TEST_P(TreeFaultLoop, EveryOtherFolderIsWholeWhicheverHostCallFails) {
    if (!Tree::Get().Made()) GTEST_SKIP() << "zip is not installed";
    ::unsetenv("COMSPEC");
    const Setting& setting = GetParam();
    const Kind& kind = setting.kind;
    const auto started = std::chrono::steady_clock::now();
    PosixFileSystem real;
    FaultInjectingFileSystem faults(real);
    faults.CountAcrossProcesses();
    ScratchDir scratch;

    // The clean run: the whole listings, and the calls there are to fail.
    const fs::path cleanRoot = scratch / "clean";
    Tree::Get().CopyTo(cleanRoot);
    const TreeContents before = ContentsOfTree(cleanRoot);
    faults.FailCall(0, 0);
    const RunResult clean = RunCatalog(cleanRoot, scratch / "told", faults, setting.jobs);
    ASSERT_TRUE(WIFEXITED(clean.status) && WEXITSTATUS(clean.status) == 0) << clean.told;
    std::map<std::string, std::string> whole;
    for (const std::string& folder : Folders) {
        whole[folder] = clean.after.at(folder).at("FILES.BBS");
        ASSERT_NE(whole[folder].find(" No description available"), std::string::npos)
            << folder << ":\n"
            << whole[folder];
        ASSERT_EQ(clean.after.at(folder).at("FILES.OLD"), OlderListing(folder));
    }
    ASSERT_GT(clean.calls, 100);

    // With one job every call (every step-th beyond 400, the step odd so that the calls sampled
    // fall on every kind of call in every folder); with three, whose runs are there for the
    // folders running at once, every third call, which the check below sees reach every folder.
    const int step = setting.jobs > 1 ? 3 : clean.calls <= 400 ? 1 : (clean.calls / 400) | 1;
    int runs = 0;
    int endedByFault = 0;
    int signalled = 0;
    std::map<std::string, int> unfinishedByFolder;
    std::map<HostCall, int> injectedCalls;
    struct Finding {
        int count = 0;
        std::string first;
    };
    std::map<std::string, Finding> findings;
    for (int call = 1; call <= 2 * clean.calls; call += step) {
        const fs::path root = scratch / "tree";
        fs::remove_all(root);
        Tree::Get().CopyTo(root);
        if (kind.signalToProgram != 0) {
            faults.ActAtCall(call, [&] { ::kill(::getppid(), kind.signalToProgram); });
        } else if (kind.signalToFolder != 0) {
            faults.RaiseAtCall(call, kind.signalToFolder);
        } else {
            faults.FailCall(call, kind.error);
        }
        const RunResult run = RunCatalog(root, scratch / "told", faults, setting.jobs);
        ++runs;
        if (run.injected) ++injectedCalls[run.injectedCall];
        std::vector<std::string> violations;
        auto violation = [&](std::string what) { violations.push_back(std::move(what)); };

        const Told told = WhatWasTold(run.told, root);
        const bool endedBySignal = EndedBy(run.status, kind.signalToProgram);
        if (kind.signalToProgram != 0 && run.injected && !endedBySignal)
            violation("the program sent the signal did not end by it");
        if (kind.signalToProgram == 0 && !WIFEXITED(run.status))
            violation("the program did not exit: status " + std::to_string(run.status));
        if (endedBySignal) ++signalled;
        if (told.unfinished.size() > 1) violation("more than one folder is unfinished");
        RunOutcome worst = RunOutcome::Complete;
        for (const std::string& folder : Folders) {
            const FolderContents& was = before.at(folder);
            const FolderContents& now = run.after.at(folder);
            const bool unfinished = told.unfinished.contains(folder);
            if (unfinished) {
                ++unfinishedByFolder[folder];
                const std::string& line = told.unfinished.at(folder);
                worst = WorseOutcome(worst, OutcomeNamedIn(line));
                if (line.empty() || line.back() != ')')
                    violation("the unfinished folder's line gives no reason: " + line);
            }
            // A folder that could not read some entries lists them without their descriptions.
            std::string listing = whole.at(folder);
            const auto outcome = told.outcomes.find(folder);
            if (outcome != told.outcomes.end()) worst = WorseOutcome(worst, outcome->second);
            if (outcome != told.outcomes.end() && outcome->second != RunOutcome::Complete &&
                now.contains("FILES.BBS"))
                listing = WithTheDescriptionsMissingIn(listing, now.at("FILES.BBS"));
            for (const auto& [name, bytes] : now) {
                if (name == "FILES.BBS" && bytes == OlderListing(folder)) continue;
                if (name == "FILES.BBS" && bytes != listing)
                    violation(folder + ": a listing that is not whole has the list name");
                else if (name == "FILES.OLD" && bytes != OlderListing(folder))
                    violation(folder + ": the backup name holds what was not the older listing");
                else if (name != "FILES.BBS" && name != "FILES.OLD" &&
                         (!was.contains(name) || was.at(name) != bytes))
                    violation(folder + ": a file of the program's is left: " + name);
            }
            for (const auto& [name, bytes] : was) {
                if (name != "FILES.BBS" && (!now.contains(name) || now.at(name) != bytes))
                    violation(folder + ": the user's " + name + " is lost or changed");
            }
            const bool olderKept =
                (now.contains("FILES.BBS") && now.at("FILES.BBS") == was.at("FILES.BBS")) ||
                (now.contains("FILES.OLD") && now.at("FILES.OLD") == was.at("FILES.BBS"));
            if (!olderKept) violation(folder + ": the older listing is lost");
            const bool finishedWhole = now.contains("FILES.BBS") &&
                                       now.at("FILES.BBS") == listing && now.contains("FILES.OLD");
            // A signal that ends the program may leave a folder untouched, or in the middle.
            if (!endedBySignal && !unfinished && !finishedWhole)
                violation(folder + ": not named unfinished, but its listing is not whole");
        }
        if (!endedBySignal) {
            if (!told.unfinished.empty()) ++endedByFault;
            const int expected = ExitStatusOf(worst);
            if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != expected)
                violation("exit status " + std::to_string(WEXITSTATUS(run.status)) +
                          " where the folders' worst is " + std::to_string(expected));
            if (run.injected && worst == RunOutcome::Complete && run.after != clean.after)
                violation("the run changed the tree otherwise than a clean run, and said nothing");
        }

        // A clean run after it makes every listing whole again.
        faults.FailCall(0, 0);
        const RunResult again = RunCatalog(root, scratch / "told", faults, setting.jobs);
        if (!WIFEXITED(again.status) || WEXITSTATUS(again.status) != 0)
            violation("the clean run after it did not finish: " + again.told);
        for (const std::string& folder : Folders) {
            const FolderContents& now = again.after.at(folder);
            FolderContents expected = before.at(folder);
            expected["FILES.BBS"] = whole.at(folder);
            // The backup holds the older listing, or the whole one the faulty run wrote.
            const FolderContents& first = run.after.at(folder);
            expected["FILES.OLD"] =
                first.contains("FILES.BBS") && first.at("FILES.BBS") != OlderListing(folder)
                    ? first.at("FILES.BBS")
                    : OlderListing(folder);
            if (now != expected)
                violation(folder +
                          ": after the clean run, the folder is not as a clean run leaves it");
        }

        for (const std::string& what : violations) {
            Finding& finding = findings[what];
            if (finding.count++ == 0) {
                finding.first = "N = " + std::to_string(call) + ", a failed " +
                                std::string(HostCallName(run.injectedCall)) + ", status " +
                                std::to_string(run.status) + ", told:\n" + run.told;
            }
        }
        if (!run.injected) break;
    }
    for (const auto& [what, finding] : findings)
        ADD_FAILURE() << what << " (" << finding.count << " runs), first at " << finding.first;
    for (const std::string& folder : Folders) {
        if (kind.signalToProgram == 0) {
            EXPECT_GT(unfinishedByFolder[folder], 0)
                << "no fault ended the folder '" << folder << "': the calls missed it";
        }
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << kind.name << ", --jobs " << setting.jobs << ": " << runs << " runs, at one in "
              << step << " of " << clean.calls << " host calls, in " << seconds
              << " s; a folder unfinished " << endedByFault << "; ended by the signal " << signalled
              << "; unfinished by folder:";
    for (const auto& [folder, count] : unfinishedByFolder)
        std::cout << " '" << folder << "' " << count;
    std::cout << "; failed calls:";
    for (const auto& [call, count] : injectedCalls)
        std::cout << " " << HostCallName(call) << " " << count;
    std::cout << "\n";
}

std::vector<Setting> Settings() {
    std::vector<Setting> settings;
    for (const int jobs : {1, 3})
        for (const Kind& kind : Kinds) settings.push_back({kind, jobs});
    return settings;
}

INSTANTIATE_TEST_SUITE_P(EveryCall, TreeFaultLoop, ::testing::ValuesIn(Settings()),
                         [](const ::testing::TestParamInfo<Setting>& param) {
                             std::string name;
                             const std::string text = std::string(param.param.kind.name) +
                                                      " jobs " + std::to_string(param.param.jobs);
                             for (const char c : text)
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
