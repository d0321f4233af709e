/*
 * Gathers how a run went in one shared report and turns it into an exit status and printable
 * lines. During a pass the outcome can only get worse, through NoteOutcome, while the reasons pile
 * up beside it. A failed index is kept as a flag apart from the outcome, and EndingOutcome joins
 * the two at the end. BeginNewPass clears the report but sets a refused one aside, which
 * ReportRunTimeError puts back when the input ends.
 */
#include "runtime/run_report.h"

#include <array>
#include <utility>

#include "platform/text/terminal_safe.h"

namespace {

struct OutcomeRow {
    RunOutcome outcome;
    int status;
    const char* name;
    const char* description;
};

// In the order of RunOutcome, best first, which is the order WorseOutcome compares by.
constexpr std::array<OutcomeRow, 9> Outcomes = {{
    {RunOutcome::Complete, 0, "complete", "every listing written whole"},
    {RunOutcome::EntriesUnreadable, 7, "entries unreadable",
     "listings whole, but some entries could not be read"},
    {RunOutcome::NothingToList, 5, "nothing to list", "no file (or no archive) to list"},
    {RunOutcome::Stopped, 6, "stopped", "stopped by ESC or an empty source answer"},
    {RunOutcome::Refused, 3, "refused", "a path or the list name refused"},
    {RunOutcome::DiskError, 4, "disk error", "a disk error: a listing is not whole"},
    {RunOutcome::RunTimeError, 1, "run-time error",
     "an error no screen reports (the standard error report), or output lost\n"
     "(help text; the database or web index, the listings whole)"},
    {RunOutcome::Usage, 2, "usage error", "the command line could not be read"},
    {RunOutcome::NoTerminal, 8, "no usable terminal", "the terminal cannot show the screen"},
}};

// The enum value is the index, so a row out of place would give another outcome's status and
// texts.
const OutcomeRow& RowOf(RunOutcome outcome) {
    return Outcomes[static_cast<std::size_t>(outcome)];
}

}  // namespace

int ExitStatusOf(RunOutcome outcome) { return RowOf(outcome).status; }
const char* OutcomeName(RunOutcome outcome) { return RowOf(outcome).name; }
const char* OutcomeDescription(RunOutcome outcome) { return RowOf(outcome).description; }

// Ranks by enum order, not by exit status: NothingToList (5) against DiskError (4) gives
// DiskError.
RunOutcome WorseOutcome(RunOutcome first, RunOutcome second) {
    return static_cast<int>(first) >= static_cast<int>(second) ? first : second;
}

RunOutcome EndingOutcome(const RunReport& report) {
    const bool listingsWhole = report.outcome == RunOutcome::Complete ||
                               report.outcome == RunOutcome::EntriesUnreadable;
    // A failed index turns Complete into RunTimeError, status 1, but a Stopped run keeps its
    // status 6.
    return report.indexFailed && listingsWhole ? RunOutcome::RunTimeError : report.outcome;
}

std::string ReasonLine(const RunReason& reason) {
    std::string line;
    // The separator goes in only after earlier text: with both paths empty, the line starts at the
    // operation, with no colon before it.
    auto add = [&line](const std::string& part, const char* separator) {
        if (part.empty()) return;
        if (!line.empty()) line += separator;
        line += EscapedForTerminal(part);
    };
    add(reason.dosPath, "");
    // A file only the host names (the database) is named bare.
    if (!reason.hostPath.empty())
        line += reason.dosPath.empty() ? EscapedForTerminal(reason.hostPath)
                                       : " (" + EscapedForTerminal(reason.hostPath) + ")";
    add(reason.operation, ": ");
    add(reason.cause, ": ");
    return line;
}

namespace {
std::optional<RunReport> refusedPass;
}  // namespace

RunReport& TheRunReport() {
    static RunReport report;
    return report;
}

void NoteOutcome(RunOutcome outcome) {
    RunReport& report = TheRunReport();
    report.outcome = WorseOutcome(report.outcome, outcome);
}

void ReportEndReason(RunReason reason) {
    RunReport& report = TheRunReport();
    // Later reasons are dropped, even when they come with a worse outcome.
    if (!report.endReason) report.endReason = std::move(reason);
}

void ReportEntryReason(RunReason reason) {
    // Raises Complete to EntriesUnreadable; a worse outcome such as DiskError stays.
    NoteOutcome(RunOutcome::EntriesUnreadable);
    TheRunReport().entryReasons.push_back(std::move(reason));
}

void ResetRunReport() {
    TheRunReport() = RunReport{};
    refusedPass.reset();
}

void BeginNewPass() {
    RunReport& report = TheRunReport();
    // Copied before the report is cleared, so the refusal keeps its reasons as well as its
    // outcome.
    if (report.outcome == RunOutcome::Refused) refusedPass = report;
    report = RunReport{};
}

void ReportRunTimeError(const std::string& message, bool inputEnded) {
    // The keys ran out at the invalid-path screen's key, or at the questions after it.
    if (inputEnded && TheRunReport().outcome == RunOutcome::Refused) return;
    if (inputEnded && refusedPass) {
        // Replaces the whole report, so what this pass gathered goes and the run ends as Refused,
        // status 3.
        TheRunReport() = *refusedPass;
        return;
    }
    NoteOutcome(RunOutcome::RunTimeError);
    ReportEndReason({"", "", "run-time error", message});
}

void ReportIndexFailure(RunReason reason) {
    RunReport& report = TheRunReport();
    report.notices.push_back(std::move(reason));
    // The outcome is left alone here; only EndingOutcome reads the flag into the ending.
    report.indexFailed = true;
}

void ReportNotice(RunReason reason) { TheRunReport().notices.push_back(std::move(reason)); }
