#include "run/catalog_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "catalog/listing_layout.h"
#include "platform/dos/drive_map.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/write_all.h"
#include "platform/text/terminal_safe.h"
#include "run/catalog_options.h"
#include "run/catalog_progress.h"
#include "run/catalogue_index.h"
#include "run/command_line.h"
#include "run/folder_jobs.h"
#include "run/folder_run.h"
#include "run/folder_tree.h"
#include "run/progress_line.h"
#include "run/report_output.h"
#include "run/settings.h"
#include "runtime/run_report.h"
#include "runtime/run_state.h"

namespace {

// The text may carry the words of the command line: escaped for the terminal.
void PrintError(const std::string& text) {
    [[maybe_unused]] const int error =
        WriteAll(ProcessFileSystem(), STDERR_FILENO, "tavorin: " + EscapedForTerminal(text) + "\n");
}

std::string AbsoluteFolder(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? std::filesystem::path(path) : absolute.lexically_normal()).string();
}

// A folder the run cannot start in is refused before anything is mapped, with the host's words.
std::optional<RunReason> FolderRefusal(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return std::nullopt;
    RunReason reason;
    reason.dosPath = path;  // no drive names it yet
    reason.operation = "cannot catalogue";
    reason.cause = error ? error.message() : std::string(std::strerror(ENOTDIR));
    return reason;
}

// The progress of a tree: one line rewritten in place on a terminal, counting the whole tree's
// entries as the folders' runs report them; a line for each folder as it ends otherwise.
class TreeWatch final : public FolderJobsWatch {
public:
    TreeWatch(ProgressOutput output, const std::vector<std::string>& labels,
              const std::vector<int>& filesFound)
        : output_(output), labels_(labels), line_(output, labels, filesFound) {}
    void Ended(std::size_t index, const FolderResult& result) override {
        if (line_.Drawn()) {
            line_.Ended(index, result);
        } else if (!output_.Quiet) {
            WriteToStandardError("tavorin: " + FolderLine(labels_[index], result) + "\n");
        }
    }
    bool WantsProgress() const override { return line_.Drawn(); }
    void Progressed(std::size_t index, const FolderProgress& progress) override {
        line_.Progressed(index, progress);
    }
    void ReportsTaken() override { line_.Show(); }
    void Finish() { line_.Clear(); }

private:
    ProgressOutput output_;
    const std::vector<std::string>& labels_;
    TreeProgressLine line_;
};

// Every folder of the tree that holds files, each into the same relative folder under the
// target, made as needed; the results in the order of the folders, whichever ends first.
void CatalogueTree(const CatalogRequest& request, const FolderAnswers& root,
                   ProgressOutput progress, HostFileSystem& files, TreeTally& tally) {
    const ListingLayout* layout = FindListingLayout(ProgramStart.ListingLayout);
    const TreeFolders tree =
        FoldersOfTree(root.Source, root.Target, root.ListName,
                      layout ? std::string(layout->olderListingFolder) : std::string());
    for (const std::string& link : tree.NotFollowed) tally.NotFollowed.push_back(root.Source + "/" + link);
    std::vector<FolderAnswers> folders;
    std::vector<std::string> labels;
    for (const std::string& relative : tree.Folders) {
        FolderAnswers answers = root;
        answers.Source = relative.empty() ? root.Source : root.Source + "/" + relative;
        answers.Target = relative.empty() ? root.Target : root.Target + "/" + relative;
        std::error_code error;
        std::filesystem::create_directories(answers.Target, error);
        folders.push_back(answers);
        labels.push_back(answers.Source);
    }
    const int jobs = request.Jobs > 0
                         ? request.Jobs
                         : std::max(1, static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
    TreeWatch watch(progress, labels, tree.FilesFound);
    const std::vector<FolderResult> results = RunFolderJobs(folders, jobs, files, watch);
    watch.Finish();
    // In the order of the folders, whatever order they ended in.
    for (std::size_t i = 0; i < results.size(); ++i) {
        PrintRunReport(results[i].Report, false);
        AddToTally(tally, labels[i], results[i]);
    }
    std::vector<std::string> leftAlone = tree.NotFollowed;
    leftAlone.insert(leftAlone.end(), tree.LeftOut.begin(), tree.LeftOut.end());
    for (const auto& unreadable : tree.Unreadable) leftAlone.push_back(unreadable.first);
    // A failure here is in the run's report, told with the database's others.
    ResetRunReport();
    MarkEmptiedTreeFolders(root.Source, tree.Folders, leftAlone);
    for (const auto& [relative, reason] : tree.Unreadable) {
        FolderResult result;
        result.Ran = false;
        result.Report.outcome = RunOutcome::Refused;
        result.Report.endReason = reason;
        PrintRunReport(result.Report, false);
        AddToTally(tally, reason.dosPath, result);
    }
}

}  // namespace

int CatalogCommand(std::span<char* const> words) {
    PosixFileSystem files;
    return CatalogCommandThrough(words, files);
}

int CatalogCommandThrough(std::span<char* const> words, HostFileSystem& files) {
    const ParsedCatalogLine parsed = ParseCatalogLine(words);
    if (!parsed.Error.empty()) {
        PrintError("catalog: " + parsed.Error + " (tavorin catalog --help lists the options)");
        return ExitStatusOf(RunOutcome::Usage);
    }
    const CatalogRequest& request = parsed.Request;
    if (request.HelpAsked)
        return PrintText(CatalogHelpText()) ? 0 : ExitStatusOf(RunOutcome::RunTimeError);
    ReadSettings(ProcessEnvironment());
    // A layout or encoding the program does not know would write another listing than the one
    // asked for: the line is refused.
    for (const std::string& warning : ListingSettingWarnings(ProcessEnvironment())) {
        PrintError("catalog: " + warning.substr(0, warning.find(';')));
        return ExitStatusOf(RunOutcome::Usage);
    }
    if (!OpenLibrariesOfSettings()) return ExitStatusOf(RunOutcome::RunTimeError);

    FolderAnswers answers;
    answers.Source = AbsoluteFolder(request.Source);
    answers.Target = request.Target.empty() ? answers.Source : AbsoluteFolder(request.Target);
    const ListingLayout* layout = FindListingLayout(ProgramStart.ListingLayout);
    answers.ListName = request.ListGiven || !layout ? request.ListName
                                                    : std::string(layout->offeredListName);
    answers.ArchivesOnly = request.ArchivesOnly;
    answers.IncludeHeader = request.IncludeHeader;
    // A tree's listings go into folders made as needed, its target's own included.
    if (request.Recursive) {
        std::error_code error;
        std::filesystem::create_directories(answers.Target, error);
    }
    for (const std::string& folder : {answers.Source, answers.Target}) {
        if (const auto refusal = FolderRefusal(folder)) {
            PrintError(ReasonLine(*refusal));
            return ExitStatusOf(RunOutcome::Refused);
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const ProgressOutput progress = ProgressOutputOfProcess(request.Quiet);
    TreeTally tally;
    tally.Update = ProgramStart.KeepUnchangedEntries;
    // What the database and the web index could not do outside a folder's run: told after the
    // folders, and counted in the exit status.
    RunReport indexReport;
    const auto keepIndexReport = [&indexReport] {
        for (const RunReason& notice : TheRunReport().notices) indexReport.notices.push_back(notice);
        AddOutcome(indexReport, TheRunReport());
        ResetRunReport();
    };
    if (request.Recursive) {
        ResetRunReport();
        StartCatalogueIndexRun();
        keepIndexReport();
        CatalogueTree(request, answers, progress, files, tally);
        keepIndexReport();
    } else {
        FolderProgressLine line(progress, answers.Source);
        const FolderResult result = CatalogueFolder(answers, &line, files);
        if (result.Ran && result.Report.outcome == RunOutcome::NothingToList) {
            ResetRunReport();
            MarkEmptiedFolder(answers.Source);
            keepIndexReport();
        }
        PrintRunReport(result.Report, false);
        AddToTally(tally, answers.Source, result);
    }
    // The web index is written once the whole tree is in the database.
    ResetRunReport();
    FinishCatalogueIndex(ProcessFileSystem());
    keepIndexReport();
    if (!indexReport.notices.empty()) {
        PrintRunReport(indexReport, false);
        AddOutcome(tally.Total.Report, indexReport);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!request.Quiet) WriteToStandardError(SummaryText(tally, seconds));
    return ExitStatusOf(EndingOutcome(tally.Total.Report));
}
