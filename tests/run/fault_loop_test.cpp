// Whole catalogue runs in process, with the Nth host call failing for N = 1, 2, ... until a run
// sees no fault: with EIO, with ENOSPC, with EACCES, with every call from the Nth on failing, and
// with the Nth call raising SIGTERM or SIGHUP instead (that run in a child, which the signal ends).
// Whatever fails, the run ends on one of its end screens, never in the error report; the listing
// is a prefix of the fault-free one, or absent, or the older listing left as it was, and one that a
// signal ends holds whole entries only and leaves no description file behind; the older listing
// and the older description survive byte for byte, as themselves or under their backup names; no
// temporary file is left; and nothing outside the target changes. The figures (runs, and how they
// ended) are printed for each kind.
#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <set>

#include "platform/posix/posix_file_system.h"
#include "run/command_line.h"
#include "run/run_sequence.h"
#include "runtime/run_report.h"
#include "runtime/run_state.h"
#include "support/child_process.h"
#include "support/fault_injecting_file_system.h"
#include "support/model_console.h"
#include "support/sample_data.h"
#include "support/scratch_drives.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view Keys = "C:\\SRC\rC:\\OUT\r\ryyx";
const std::string OlderListing = "the listing of the run before\r\n";
const std::string OlderDescription = "a description left in the target\r\n";

std::string Text(const SampleBytes& bytes) { return {bytes.begin(), bytes.end()}; }

// Every file of a folder by its name, with its bytes.
using FolderContents = std::map<std::string, std::string>;

FolderContents ContentsOf(const fs::path& folder) {
    FolderContents contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        contents[entry.path().filename().string()] =
            entry.is_regular_file() ? ReadFileText(entry.path()) : std::string("<not a file>");
    }
    return contents;
}

// The archives of both kinds (with and without a description, empty, stored and packed, one
// that is not an archive at all), plain files, and in the target an older listing and an older
// description file. Made once with the archivers, then copied into fresh drives for every run.
class Collection {
public:
    static const Collection& Get() {
        static const Collection collection;
        return collection;
    }
    bool Made() const { return made_; }
    const fs::path& Source() const { return source_; }
    const fs::path& Target() const { return target_; }

private:
    Collection() : source_(folder_ / "SRC"), target_(folder_ / "OUT") {
        if (!HaveTool("zip") || !HaveTool("arj")) return;
        const fs::path work = folder_ / "work";
        fs::create_directories(source_);
        fs::create_directories(target_);
        struct Member {
            const char* name;
            std::string bytes;
        };
        struct Archive {
            const char* name;
            std::vector<std::string> tool;
            std::vector<Member> members;
        };
        const Archive archives[] = {
            {"GAME1.ZIP",
             {"zip", "-q", "-X", "-9"},
             {{"FILE_ID.DIZ", Text(SampleText(300, 1))}, {"GAME.EXE", Text(SampleNoise(3000, 2))}}},
            {"LOWDIZ.ZIP", {"zip", "-q", "-X"}, {{"file_id.diz", Text(SampleText(200, 3))}}},
            {"STORED.ZIP",
             {"zip", "-q", "-X", "-0"},
             {{"README.TXT", "read me\r\n"}, {"FILE_ID.DIZ", Text(SampleText(150, 4))}}},
            {"NODIZ.ZIP", {"zip", "-q", "-X"}, {{"README.TXT", Text(SampleText(900, 5))}}},
            {"EMPTYDIZ.ZIP", {"zip", "-q", "-X"}, {{"FILE_ID.DIZ", ""}}},
            {"LONGDIZ.ZIP",
             {"zip", "-q", "-X", "-9"},
             {{"FILE_ID.DIZ", Text(SampleText(6000, 6))}}},
            {"TOOL.ARJ",
             {"arj", "a", "-y", "-m1"},
             {{"FILE_ID.DIZ", Text(SampleText(2500, 7))},
              {"TOOL.EXE", Text(SampleNoise(2000, 8))}}},
            {"STORE.ARJ", {"arj", "a", "-y", "-m0"}, {{"FILE_ID.DIZ", Text(SampleText(120, 9))}}},
            {"FAST.ARJ", {"arj", "a", "-y", "-m4"}, {{"FILE_ID.DIZ", Text(SampleText(1500, 10))}}},
            {"ARJNODIZ.ARJ",
             {"arj", "a", "-y", "-m1"},
             {{"README.TXT", Text(SampleText(700, 11))}}},
        };
        for (const Archive& archive : archives) {
            fs::remove_all(work);
            fs::create_directories(work);
            std::vector<std::string> command = archive.tool;
            command.emplace_back(archive.name);
            for (const Member& member : archive.members) {
                WriteFile(work / member.name, member.bytes);
                command.emplace_back(member.name);
            }
            if (RunTool(command, work) != 0) return;
            fs::rename(work / archive.name, source_ / archive.name);
        }
        WriteFile(source_ / "BROKEN.ZIP", "this is not an archive\r\n");
        WriteFileBytes(source_ / "BROKEN.ARJ", SampleNoise(500, 12));
        WriteFile(source_ / "README.TXT", Text(SampleText(400, 13)));
        WriteFile(source_ / "NOTES", "no extension\r\n");
        WriteFileBytes(source_ / "SETUP.EXE", SampleNoise(1200, 14));
        WriteFile(target_ / "FILES.BBS", OlderListing);
        WriteFile(target_ / "file_id.diz", OlderDescription);
        fs::remove_all(work);
        made_ = true;
    }

    ScratchDir folder_;
    fs::path source_;
    fs::path target_;
    bool made_ = false;
};

// Every file the same date, so that the listing is the same in every run.
void SetTimes(const fs::path& folder) {
    const timespec times[2] = {{800'000'000, 0}, {800'000'000, 0}};
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        ::utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Notes whether the invalid-path screen was up when a key was awaited: a restart draws over it.
class WatchingKeyboard : public StringKeyboard {
public:
    using StringKeyboard::StringKeyboard;
    KeyResult Wait() override {
        if (console != nullptr &&
            RowText(13).find("Invalid source or target directory path.") != std::string::npos)
            sawInvalidPath = true;
        return StringKeyboard::Wait();
    }
    std::string RowText(int row) const {
        std::string text;
        for (int c = 1; c <= ScreenColumns; ++c)
            text += static_cast<char>(console->Model().At(row, c).Character);
        return text;
    }
    Console* console = nullptr;
    bool sawInvalidPath = false;
};

// The console of one run: nothing drawn, the run's keys, its screens watched; bound while it lives.
struct RunConsole {
    RunConsole() {
        keyboard.console = &console;
        SetCommandTail("");
    }
    WatchingKeyboard keyboard{std::string(Keys)};
    SilentDisplay display;
    Console console{display, keyboard};
    ConsoleBinding binding{console, false};
};

enum class Outcome { Finished, DiskError, InvalidPath, NoFiles, ErrorReport, Signalled, Unknown };

std::string_view OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Finished: return "finished";
        case Outcome::DiskError: return "disk error";
        case Outcome::InvalidPath: return "invalid path";
        case Outcome::NoFiles: return "no files";
        case Outcome::ErrorReport: return "error report";
        case Outcome::Signalled: return "ended by the signal";
        case Outcome::Unknown: return "unknown";
    }
    return "?";
}

std::string_view HostCallName(HostCall call) {
    static constexpr std::string_view names[] = {"Any",
                                                 "Open",
                                                 "OpenUnnamed",
                                                 "LinkUnnamed",
                                                 "OpenAnonymous",
                                                 "Read",
                                                 "ReadAt",
                                                 "Write",
                                                 "Rewind",
                                                 "Fstat",
                                                 "SetPermissions",
                                                 "SetTimes",
                                                 "Sync",
                                                 "Close",
                                                 "Stat",
                                                 "Lstat",
                                                 "ReadDirectory",
                                                 "Rename",
                                                 "Unlink",
                                                 "ChangeDirectory",
                                                 "RealPath",
                                                 "WorkingDirectory",
                                                 "FreeBytes"};
    return names[static_cast<std::size_t>(call)];
}

// One way of failing: the call from which faults come, the errno, whether the calls after it
// fail too. Call 0: no fault at all.
struct FaultPlan {
    int call = 0;
    int error = EIO;
    bool onward = false;
    bool noUnnamedFiles = false;
    int signal = 0;  // raised at the call instead of failing it
};

struct RunRecord {
    Outcome outcome = Outcome::Unknown;
    bool injected = false;
    HostCall injectedCall = HostCall::Any;
    int calls = 0;
    std::vector<std::string> violations;
    std::string listing;  // FILES.BBS as the run left it, for the fault-free reference
    std::string screen;
    // The entries the run listed without a description because their archive could not be read.
    std::vector<std::string> unreadable;
};

bool HasTemporaryName(const fs::path& root) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().filename().string().starts_with(".tavorin-")) return true;
    }
    return false;
}

Outcome Classify(const WatchingKeyboard& keys) {
    auto row = [&](int r) { return keys.RowText(r); };
    if (row(10).substr(33, 9) == "FINISHED!" &&
        row(12).find("Text file: FILES.BBS written to C:\\OUT") != std::string::npos)
        return Outcome::Finished;
    if (row(12).substr(24, 29) == " ABORTED DUE TO A DISK ERROR ") return Outcome::DiskError;
    if (row(14).find("There are no files in directory: ") != std::string::npos)
        return Outcome::NoFiles;
    bool report = false;
    for (int r = 1; r <= 25; ++r)
        report = report || row(r).find(" in module TAVORIN at ") != std::string::npos;
    if (report && keys.sawInvalidPath) return Outcome::InvalidPath;
    if (report) return Outcome::ErrorReport;
    return Outcome::Unknown;
}

// The listing as a signal may leave it: nothing, or the whole one up to the end of an entry (its
// next line, if any, starts a new entry rather than continuing a description).
bool EndsAfterWholeEntry(const std::string& listing, const std::string& whole) {
    if (listing.empty() || listing == whole) return true;
    std::size_t lines = 0;
    for (std::size_t at = listing.find("\r\n"); at != std::string::npos;
         at = listing.find("\r\n", at + 2))
        ++lines;
    return whole.starts_with(listing) && listing.ends_with("\r\n") && lines >= 5 &&
           whole[listing.size()] != ' ';
}

// The whole listing with the entry of the file named listed without its description: its entry
// line keeps its name, size and date (32 columns), and its continuation lines go.
std::string WithoutDescription(const std::string& listing, const std::string& name) {
    constexpr std::size_t EntryColumns = 32;
    const std::size_t start = listing.find("\r\n" + name + " ");
    if (start == std::string::npos) return listing;
    const std::size_t line = start + 2;
    std::size_t end = listing.find("\r\n", line) + 2;
    while (listing.compare(end, 33, std::string(33, ' ')) == 0) end = listing.find("\r\n", end) + 2;
    return listing.substr(0, line) + listing.substr(line, EntryColumns) +
           " No description available for this file.\r\n" + listing.substr(end);
}

// What a run left on disk, against the collection and the fault-free listing (empty while that
// is being made).
void CheckDisk(const fs::path& root, std::string freeListing, RunRecord& record) {
    for (const std::string& name : record.unreadable)
        freeListing = WithoutDescription(freeListing, name);
    auto violation = [&](std::string what) { record.violations.push_back(std::move(what)); };
    const Collection& collection = Collection::Get();
    if (HasTemporaryName(root)) violation("a temporary file is left");
    if (ContentsOf(root / "c") != FolderContents{{"SRC", "<not a file>"}, {"OUT", "<not a file>"}})
        violation("drive C holds more than the source and the target");
    if (!fs::is_empty(root / "d")) violation("drive D was written to");
    if (ContentsOf(root / "c" / "SRC") != ContentsOf(collection.Source()))
        violation("the source folder changed");

    FolderContents target = ContentsOf(root / "c" / "OUT");
    const std::set<std::string> allowed = {"FILES.BBS",   "FILES.OLD",   "file_id.diz",
                                           "file_id.old", "FILE_ID.DIZ", "dirtemp"};
    for (const auto& [name, bytes] : target) {
        if (!allowed.contains(name)) violation("the target holds " + name);
    }
    auto has = [&](const std::string& name) { return target.contains(name); };
    // The older listing: where it was, untouched, or under its backup name; the same for the
    // older description.
    if (has("FILES.OLD") ? target["FILES.OLD"] != OlderListing
                         : target["FILES.BBS"] != OlderListing)
        violation("the older listing is lost or changed");
    if (has("file_id.old") == has("file_id.diz") ||
        (has("file_id.old") ? target["file_id.old"] : target["file_id.diz"]) != OlderDescription)
        violation("the older description is lost or changed");
    if (has("FILES.OLD") && has("FILES.BBS")) {
        record.listing = target["FILES.BBS"];
        if (!freeListing.empty() && !freeListing.starts_with(record.listing))
            violation("the listing is no prefix of the fault-free one");
        if (!freeListing.empty() && record.outcome == Outcome::Finished &&
            record.listing != freeListing)
            violation("finished with a listing that is not whole");
    } else if (record.outcome == Outcome::Finished) {
        violation("finished without the listing and its backup");
    }
    if (record.outcome == Outcome::Finished && (has("dirtemp") || has("FILE_ID.DIZ")))
        violation("finished with a file of the run left in the target");
    if (record.outcome == Outcome::Signalled) {
        if (has("FILE_ID.DIZ")) violation("the signal left the description file of the run");
        if (has("FILES.OLD") && has("FILES.BBS") && !freeListing.empty() &&
            !EndsAfterWholeEntry(target["FILES.BBS"], freeListing))
            violation("the signal left the listing ending inside an entry");
    }
}

RunRecord RunOnce(const FaultPlan& plan, const std::string& freeListing) {
    PosixFileSystem real;
    FaultInjectingFileSystem faults(real);
    RunRecord record;
    {
        ScratchDrives drives("", &faults);
        fs::copy(Collection::Get().Source(), drives.Host("SRC"));
        fs::copy(Collection::Get().Target(), drives.Host("OUT"));
        SetTimes(drives.Host("SRC"));
        SetTimes(drives.Host("OUT"));
        if (plan.signal != 0) {
            // The signal ends the process: the run goes on in a child, the disk is checked here.
            const int status = StatusOfChild([&] {
                RunConsole run;
                faults.RaiseAtCall(plan.call, plan.signal);
                try {
                    RunSequence();
                } catch (...) {
                    ::_exit(2);
                }
                ::_exit(faults.Injected() ? 3 : 0);
            });
            record.injected = EndedBy(status, plan.signal);
            record.outcome = record.injected ? Outcome::Signalled : Outcome::Finished;
            if (!record.injected && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
                record.violations.push_back("the run in the child ended with status " +
                                            std::to_string(status));
        } else {
            RunConsole run;
            TheRunReport() = {};
            if (plan.noUnnamedFiles) faults.Lacks(HostCall::OpenUnnamed, EOPNOTSUPP);
            if (plan.onward) {
                faults.FailFromCall(plan.call, plan.error);
            } else {
                faults.FailCall(plan.call, plan.error);
            }
            try {
                RunSequence();
            } catch (const std::exception& escaped) {
                record.violations.push_back(std::string("an exception escaped: ") + escaped.what());
            } catch (...) {
                record.violations.push_back("an exception escaped");
            }
            ResetRunState();
            for (const RunReason& reason : TheRunReport().entryReasons)
                record.unreadable.push_back(reason.dosPath.substr(reason.dosPath.rfind('\\') + 1));
            record.injected = faults.Injected();
            record.injectedCall = faults.InjectedCall();
            record.calls = faults.CallCount();
            record.outcome = Classify(run.keyboard);
            if (record.outcome == Outcome::Unknown) record.violations.push_back("no end screen");
            // The error report is the stop of an error that the endings themselves raised.
            if (record.outcome == Outcome::ErrorReport)
                record.violations.push_back("an error report");
            for (int r = 1; r <= 25; ++r) record.screen += run.keyboard.RowText(r) + "\n";
        }
        CheckDisk(drives.Root(), freeListing, record);
    }
    return record;
}

struct Figures {
    int runs = 0;
    std::map<Outcome, int> outcomes;
};

// One way of failing for a whole loop of runs.
struct Kind {
    const char* name;
    int error;
    bool onward;
    bool noUnnamedFiles;  // files are written under hidden names first, as where O_TMPFILE is not
    int signal = 0;       // the call raises this signal rather than fail
};

const Kind Kinds[] = {
    {"EIO at call N", EIO, false, false},
    {"ENOSPC at call N", ENOSPC, false, false},
    {"EACCES at call N", EACCES, false, false},
    {"EIO from call N on", EIO, true, false},
    {"EIO at call N, no unnamed files", EIO, false, true},
    {"SIGTERM at call N", 0, false, false, SIGTERM},
    {"SIGHUP at call N, no unnamed files", 0, false, true, SIGHUP},
};

// Names the kind in test listings, rather than its bytes.
void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

class FaultLoop : public ::testing::TestWithParam<Kind> {};

TEST_P(FaultLoop, NothingIsLostWhicheverHostCallFails) {
    if (!Collection::Get().Made()) GTEST_SKIP() << "zip or arj is not installed";
    ::unsetenv("COMSPEC");
    const Kind& kind = GetParam();
    const auto started = std::chrono::steady_clock::now();

    const RunRecord reference = RunOnce({0, 0, false, kind.noUnnamedFiles}, "");
    ASSERT_EQ(reference.outcome, Outcome::Finished) << reference.screen;
    ASSERT_TRUE(reference.violations.empty()) << reference.violations.front();
    ASSERT_GT(reference.listing.size(), 1000u);

    Figures tally;
    // Each kind of violation once, with its count and the first run that showed it.
    struct Finding {
        int count = 0;
        std::string first;
    };
    std::map<std::string, Finding> findings;
    for (int call = 1;; ++call) {
        ASSERT_LE(call, 4 * reference.calls + 100) << "faults keep coming";
        const RunRecord record = RunOnce(
            {call, kind.error, kind.onward, kind.noUnnamedFiles, kind.signal}, reference.listing);
        ++tally.runs;
        ++tally.outcomes[record.outcome];
        for (const std::string& violation : record.violations) {
            Finding& finding = findings[violation];
            if (finding.count++ == 0) {
                finding.first = "N = " + std::to_string(call) + ", a failed " +
                                std::string(HostCallName(record.injectedCall)) + ", ending " +
                                std::string(OutcomeName(record.outcome)) + "\n" + record.screen;
            }
        }
        if (!record.injected) break;
    }
    for (const auto& [what, finding] : findings)
        ADD_FAILURE() << what << " (" << finding.count << " runs), first at " << finding.first;

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << kind.name << ": " << tally.runs << " runs (" << reference.calls
              << " host calls in a fault-free run) in " << seconds << " s;";
    for (const auto& [outcome, count] : tally.outcomes)
        std::cout << " " << OutcomeName(outcome) << " " << count << ";";
    std::cout << "\n";
}

INSTANTIATE_TEST_SUITE_P(EveryCall, FaultLoop, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<Kind>& param) {
                             std::string name;
                             for (const char c : std::string_view(param.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
