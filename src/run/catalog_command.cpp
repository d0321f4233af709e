#include "run/catalog_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "catalog/listing_layout.h"
#include "platform/dos/drive_map.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/write_all.h"
#include "platform/text/terminal_safe.h"
#include "run/catalog_options.h"
#include "run/catalogue_index.h"
#include "run/command_line.h"
#include "run/folder_run.h"
#include "run/report_output.h"
#include "run/settings.h"
#include "runtime/run_report.h"
#include "runtime/run_state.h"

namespace {

// The text may carry the words of the command line: escaped for the terminal.
void PrintError(const std::string& text) {
    [[maybe_unused]] const int error = WriteAll(ProcessFileSystem(), STDERR_FILENO,
                                                "tavorin: " + EscapedForTerminal(text) + "\n");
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

}  // namespace

int CatalogCommand(std::span<char* const> words) {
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

    FolderAnswers answers;
    answers.Source = AbsoluteFolder(request.Source);
    answers.Target = request.Target.empty() ? answers.Source : AbsoluteFolder(request.Target);
    const ListingLayout* layout = FindListingLayout(ProgramStart.ListingLayout);
    answers.ListName = request.ListGiven || !layout ? request.ListName
                                                    : std::string(layout->offeredListName);
    answers.ArchivesOnly = request.ArchivesOnly;
    answers.IncludeHeader = request.IncludeHeader;
    for (const std::string& folder : {answers.Source, answers.Target}) {
        if (const auto refusal = FolderRefusal(folder)) {
            PrintError(ReasonLine(*refusal));
            return ExitStatusOf(RunOutcome::Refused);
        }
    }
    FolderResult result = CatalogueFolder(answers);
    // The database and the web index are told in the same report as the folder.
    TheRunReport() = result.Report;
    FinishCatalogueIndex(ProcessFileSystem());
    result.Report = TheRunReport();
    PrintRunReport(result.Report, false);
    return ExitStatusOf(result.Report.outcome);
}
