// Whole catalogue runs in process, with the Nth host call failing for N = 1, 2, ... until a run
// sees no fault: with EIO, with ENOSPC, with EACCES, with every call from the Nth on failing, and
// with the Nth call raising SIGTERM or SIGHUP instead (that run in a child, which the signal ends);
// each into a target folder of its own, into the source folder itself, and listing host names.
// Whatever fails, the run ends on one of its end screens, never in the error report; a listing
// under the list name is the whole fault-free one (an archive that could not be read listed
// without its description), or there is none; no file of the run's own (dirtemp, a description
// file, a temporary) is left after any of those endings; and nothing outside the target changes.
// Every faulty run is followed by a clean one into the same target, after which every file the
// user had before the first is still there, under its own name or its backup name, with its
// bytes, but for an older listing that a whole listing of the first run pushed out of the backup
// name. The figures (runs, how they ended, files left, user files lost) are printed for each.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "run/command_line.h"
#include "run/run_sequence.h"
#include "runtime/run_report.h"
#include "runtime/run_state.h"
#include "support/child_process.h"
#include "support/fault_injecting_file_system.h"
#include "support/listing_entries.h"
#include "support/model_console.h"
#include "support/sample_data.h"
#include "support/scratch_drives.h"

namespace {

namespace fs = std::filesystem;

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
        WriteFile(source_ / "Read me first.txt", "a host name of its own\r\n");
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
    explicit RunConsole(std::string_view keys) : keyboard(std::string(keys)) {
        keyboard.console = &console;
        SetCommandTail("");
    }
    WatchingKeyboard keyboard;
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

// Where the run writes its listing, and how it names the files in it.
enum class Variant { OwnTarget, SameFolder, HostNames };

struct Layout {
    std::string keys;
    std::string target;  // the folder on drive C that holds the listing
};

Layout LayoutOf(Variant variant) {
    if (variant == Variant::SameFolder) return {"C:\\SRC\rC:\\SRC\r\ryyx", "SRC"};
    return {"C:\\SRC\rC:\\OUT\r\ryyx", "OUT"};
}

// One way of failing: the call from which faults come, the errno, whether the calls after it
// fail too. Call 0: no fault at all.
struct FaultPlan {
    int call = 0;
    int error = EIO;
    bool onward = false;
    int signal = 0;  // raised at the call instead of failing it
};

struct RunRecord {
    Outcome outcome = Outcome::Unknown;
    bool injected = false;
    HostCall injectedCall = HostCall::Any;
    int calls = 0;
    std::vector<std::string> violations;
    std::string listing;  // the listing under the list name after the first run, if any
    std::string screen;
    // The entries the run listed without a description because their archive could not be read.
    std::vector<std::string> unreadable;
    bool filesLeft = false;     // a file of the run's own is left after the first run
    bool userFileLost = false;  // a file the user had is gone after either run
};

bool HasTemporaryName(const fs::path& root) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().filename().string().starts_with(".tavorin-")) return true;
    }
    return false;
}

Outcome Classify(const WatchingKeyboard& keys, const std::string& target) {
    auto row = [&](int r) { return keys.RowText(r); };
    if (row(10).substr(33, 9) == "FINISHED!" &&
        row(12).find("Text file: FILES.BBS written to C:\\" + target) != std::string::npos)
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

// The files the user has in the source and the target, by folder and name.
using UserFiles = std::map<std::string, FolderContents>;

UserFiles UserFilesIn(const fs::path& driveC) {
    return {{"SRC", ContentsOf(driveC / "SRC")}, {"OUT", ContentsOf(driveC / "OUT")}};
}

// The name the backup rotation gives a user's file, or nothing.
std::optional<std::string> BackupNameOf(const std::string& name) {
    if (name == "FILES.BBS") return "FILES.OLD";
    if (name == "file_id.diz") return "file_id.old";
    return std::nullopt;
}

// What the first run left, against the files the user had and the whole listing it would have
// written. A listing may stand under the list name only when it is that whole listing.
// Where every call from the Nth on fails, the removal of the run's own files fails as well: those
// are counted, and must be gone after the second run.
void CheckFirstRun(const fs::path& driveC, const UserFiles& before, const std::string& target,
                   std::string wholeListing, bool removalMayFail, RunRecord& record) {
    auto violation = [&](std::string what) { record.violations.push_back(std::move(what)); };
    for (const std::string& name : record.unreadable)
        wholeListing = WithoutDescription(wholeListing, name);
    auto left = [&](std::string what) {
        record.filesLeft = true;
        if (!removalMayFail) violation(std::move(what));
    };
    if (HasTemporaryName(driveC)) left("a temporary file is left");
    if (ContentsOf(driveC) != FolderContents{{"SRC", "<not a file>"}, {"OUT", "<not a file>"}})
        violation("drive C holds more than the source and the target");
    for (const auto& [folder, files] : before) {
        FolderContents now = ContentsOf(driveC / folder);
        for (const auto& [name, bytes] : files) {
            const std::optional<std::string> backup = BackupNameOf(name);
            const bool kept = (now.contains(name) && now[name] == bytes) ||
                              (backup && now.contains(*backup) && now[*backup] == bytes);
            if (!kept) {
                record.userFileLost = true;
                violation("the user's " + folder + "/" + name + " is lost after the first run");
            }
        }
        for (const auto& [name, bytes] : now) {
            const bool userFile =
                (files.contains(name) && files.at(name) == bytes) ||
                std::any_of(files.begin(), files.end(), [&](const auto& file) {
                    return BackupNameOf(file.first) == name && file.second == bytes;
                });
            if (userFile) continue;
            if (folder == target && name == "FILES.BBS") {
                record.listing = bytes;
                if (bytes != wholeListing) violation("a listing that is not whole has the list name");
                continue;
            }
            left("a file of the run's own is left: " + folder + "/" + name);
        }
    }
    if (record.outcome == Outcome::Finished && record.listing.empty())
        violation("finished without the listing");
}

// After the clean second run: every file the user had is there, under its own or its backup
// name, with its bytes; an older listing may be gone only where the first run wrote a whole
// listing, which the second one moved to the backup name in its place. Nothing else is there but
// the listing and its backup.
void CheckSecondRun(const fs::path& driveC, const UserFiles& before, const std::string& target,
                    RunRecord& record) {
    if (HasTemporaryName(driveC))
        record.violations.push_back("a temporary file is left after the second run");
    for (const auto& [folder, files] : before) {
        FolderContents now = ContentsOf(driveC / folder);
        for (const auto& [name, bytes] : now) {
            const bool known = files.contains(name) || name == "file_id.old" ||
                               (folder == target && (name == "FILES.BBS" || name == "FILES.OLD"));
            if (!known)
                record.violations.push_back("a file of the runs' own is left after the second run: " +
                                            folder + "/" + name);
        }
        for (const auto& [name, bytes] : files) {
            const std::optional<std::string> backup = BackupNameOf(name);
            const bool kept = (now.contains(name) && now[name] == bytes) ||
                              (backup && now.contains(*backup) && now[*backup] == bytes);
            const bool pushedOut =
                folder == target && name == "FILES.BBS" && !record.listing.empty() &&
                now["FILES.OLD"] == record.listing;
            if (!kept && !pushedOut) {
                record.userFileLost = true;
                record.violations.push_back("the user's " + folder + "/" + name +
                                            " is lost after the second run");
            }
        }
    }
}

// Runs the run sequence to one of its ends, as the first run or the second one.
Outcome RunToEnd(const Layout& layout, RunRecord& record, bool first) {
    RunConsole run(layout.keys);
    TheRunReport() = {};
    try {
        RunSequence();
    } catch (const std::exception& escaped) {
        record.violations.push_back(std::string("an exception escaped: ") + escaped.what());
    } catch (...) {
        record.violations.push_back("an exception escaped");
    }
    ResetRunState();
    const Outcome outcome = Classify(run.keyboard, layout.target);
    if (first) {
        for (const RunReason& reason : TheRunReport().entryReasons)
            record.unreadable.push_back(reason.dosPath.substr(reason.dosPath.rfind('\\') + 1));
        for (int r = 1; r <= 25; ++r) record.screen += run.keyboard.RowText(r) + "\n";
    }
    return outcome;
}

// One way of failing for a whole loop of runs.
struct Kind {
    const char* name;
    int error;
    bool onward;
    bool noUnnamedFiles;  // files are written under hidden names first, as where O_TMPFILE is not
    int signal = 0;       // the call raises this signal rather than fail
};

RunRecord RunOnce(const Kind& kind, const FaultPlan& plan, Variant variant,
                  const std::string& wholeListing) {
    const Layout layout = LayoutOf(variant);
    PosixFileSystem real;
    FaultInjectingFileSystem faults(real);
    if (kind.noUnnamedFiles) faults.Lacks(HostCall::OpenUnnamed, EOPNOTSUPP);
    RunRecord record;
    ScratchDrives drives("", &faults);
    fs::create_directories(drives.Host("OUT"));
    fs::copy(Collection::Get().Source(), drives.Host("SRC"));
    for (const fs::directory_entry& file : fs::directory_iterator(Collection::Get().Target()))
        fs::copy_file(file.path(), drives.Host(layout.target) / file.path().filename());
    SetTimes(drives.Host("SRC"));
    SetTimes(drives.Host("OUT"));
    const UserFiles before = UserFilesIn(drives.Host(""));
    if (plan.signal != 0) {
        // The signal ends the process: the run goes on in a child, the disk is checked here.
        const int status = StatusOfChild([&] {
            RunConsole run(layout.keys);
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
        if (plan.onward) {
            faults.FailFromCall(plan.call, plan.error);
        } else {
            faults.FailCall(plan.call, plan.error);
        }
        record.outcome = RunToEnd(layout, record, true);
        record.injected = faults.Injected();
        record.injectedCall = faults.InjectedCall();
        record.calls = faults.CallCount();
        if (record.outcome == Outcome::Unknown) record.violations.push_back("no end screen");
        // The error report is the stop of an error that the endings themselves raised.
        if (record.outcome == Outcome::ErrorReport) record.violations.push_back("an error report");
    }
    if (wholeListing.empty()) {
        record.listing = ReadFileText(drives.Host(layout.target + "/FILES.BBS"));
        return record;  // the fault-free run that makes the reference
    }
    CheckFirstRun(drives.Host(""), before, layout.target, wholeListing, kind.onward, record);

    faults.FailCall(0, 0);
    if (RunToEnd(layout, record, false) != Outcome::Finished)
        record.violations.push_back("the clean second run did not finish");
    CheckSecondRun(drives.Host(""), before, layout.target, record);
    return record;
}

struct Figures {
    int runs = 0;
    std::map<Outcome, int> outcomes;
    int filesLeft = 0;
    int userFilesLost = 0;
    std::map<HostCall, int> injectedCalls;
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

struct Setting {
    Kind kind;
    Variant variant;
    const char* variantName;
};

std::vector<Setting> Settings() {
    std::vector<Setting> settings;
    for (const auto& [variant, name] : {std::pair{Variant::OwnTarget, "own target"},
                                        std::pair{Variant::SameFolder, "same folder"},
                                        std::pair{Variant::HostNames, "host names"}}) {
        for (const Kind& kind : Kinds) settings.push_back({kind, variant, name});
    }
    return settings;
}

// Names the setting in test listings, rather than its bytes.
void PrintTo(const Setting& setting, std::ostream* out) {
    *out << setting.kind.name << ", " << setting.variantName;
}

// TAVORIN_NAMES=host for the runs of a setting that lists host names.
class HostNamesSetting {
public:
    explicit HostNamesSetting(bool on) { ProgramStart.ListHostNames = on; }
    ~HostNamesSetting() { ProgramStart.ListHostNames = false; }
    HostNamesSetting(const HostNamesSetting&) = delete;
    HostNamesSetting& operator=(const HostNamesSetting&) = delete;
};

class FaultLoop : public ::testing::TestWithParam<Setting> {};

TEST_P(FaultLoop, NothingIsLostWhicheverHostCallFails) {
    if (!Collection::Get().Made()) GTEST_SKIP() << "zip or arj is not installed";
    ::unsetenv("COMSPEC");
    const Setting& setting = GetParam();
    const Kind& kind = setting.kind;
    const HostNamesSetting hostNames(setting.variant == Variant::HostNames);
    const auto started = std::chrono::steady_clock::now();

    const RunRecord reference = RunOnce(kind, {}, setting.variant, "");
    ASSERT_EQ(reference.outcome, Outcome::Finished) << reference.screen;
    ASSERT_TRUE(reference.violations.empty()) << reference.violations.front();
    ASSERT_GT(reference.listing.size(), 1000u);
    if (setting.variant == Variant::HostNames) {
        ASSERT_NE(reference.listing.find("\r\n\"Read me first.txt\" "), std::string::npos)
            << "the listing names no file by its host name";
    }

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
            kind, {call, kind.error, kind.onward, kind.signal}, setting.variant, reference.listing);
        ++tally.runs;
        ++tally.outcomes[record.outcome];
        tally.filesLeft += record.filesLeft ? 1 : 0;
        tally.userFilesLost += record.userFileLost ? 1 : 0;
        if (record.injected) ++tally.injectedCalls[record.injectedCall];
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
    std::cout << kind.name << ", " << setting.variantName << ": " << tally.runs << " runs ("
              << reference.calls << " host calls in a fault-free run) in " << seconds << " s;";
    for (const auto& [outcome, count] : tally.outcomes)
        std::cout << " " << OutcomeName(outcome) << " " << count << ";";
    std::cout << " files left " << tally.filesLeft << "; user files lost " << tally.userFilesLost
              << "; failed calls:";
    for (const auto& [call, count] : tally.injectedCalls)
        std::cout << " " << HostCallName(call) << " " << count;
    std::cout << "\n";
}

INSTANTIATE_TEST_SUITE_P(EveryCall, FaultLoop, ::testing::ValuesIn(Settings()),
                         [](const ::testing::TestParamInfo<Setting>& param) {
                             std::string name;
                             const std::string text = std::string(param.param.kind.name) + " " +
                                                      param.param.variantName;
                             for (const char c : text)
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
