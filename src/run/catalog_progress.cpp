#include "run/catalog_progress.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/console/terminal_capabilities.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/write_all.h"
#include "platform/text/terminal_safe.h"

namespace {

std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1fs", seconds);
    return text;
}

void WriteToStandardError(const std::string& text) {
    [[maybe_unused]] const int error = WriteAll(ProcessFileSystem(), STDERR_FILENO, text);
}

ProgressOutput ProgressOutputOfProcess(bool quiet) {
    // A terminal that cannot move the cursor (TERM=dumb) is not trusted to take the line's
    // rewriting either: it gets the lines a file gets.
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    const bool rewrites =
        ::isatty(STDERR_FILENO) == 1 &&
        TerminalAddressesCursor(variable("TERM"), TerminfoPlaces{variable("TERMINFO"),
                                                                 variable("HOME"),
                                                                 variable("TERMINFO_DIRS")})
            .value_or(true);
    return {quiet, rewrites};
}

std::string FolderLine(const std::string& folder, const FolderResult& result) {
    std::string line = EscapedForTerminal(folder) + ": ";
    if (result.Ran) {
        line += Counted(result.Entries, "entry", "entries") + ", " + std::to_string(result.Found) +
                " found, " + std::to_string(result.Missing) + " missing";
        if (result.Kept > 0) line += ", " + std::to_string(result.Kept) + " kept";
        line += ", ";
    }
    line += OutcomeName(result.Report.outcome);
    if (result.Report.endReason) line += " (" + ReasonLine(*result.Report.endReason) + ")";
    return line;
}

void AddOutcome(RunReport& whole, const RunReport& part) {
    whole.outcome = WorseOutcome(whole.outcome, part.outcome);
    whole.indexFailed = whole.indexFailed || part.indexFailed;
}

void AddToTally(TreeTally& tally, const std::string& folder, const FolderResult& result) {
    ++tally.Folders;
    FolderResult& total = tally.Total;
    total.Entries += result.Entries;
    total.Found += result.Found;
    total.Missing += result.Missing;
    total.Kept += result.Kept;
    AddOutcome(total.Report, result.Report);
    const RunOutcome outcome = result.Report.outcome;
    if (outcome != RunOutcome::Complete && outcome != RunOutcome::EntriesUnreadable)
        tally.Unfinished.push_back(FolderLine(folder, result));
}

std::string SummaryText(const TreeTally& tally, double seconds) {
    const FolderResult& total = tally.Total;
    std::string text = "tavorin: " + Counted(tally.Folders, "folder", "folders") + ", " +
                       Counted(total.Entries, "entry", "entries") + ", " +
                       std::to_string(total.Found) + " found, " + std::to_string(total.Missing) +
                       " missing";
    if (tally.Update)
        text += ", " + std::to_string(total.Kept) + " kept from the older listings, " +
                std::to_string(total.Entries - total.Kept) + " read";
    text += ", in " + Seconds(seconds) + "\n";
    for (const std::string& line : tally.Unfinished)
        text += "tavorin: not finished: " + line + "\n";
    for (const std::string& path : tally.NotFollowed)
        text += "tavorin: not followed (a symbolic link): " + EscapedForTerminal(path) + "\n";
    return text;
}
