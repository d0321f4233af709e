#include "runtime/run_report.h"

#include <array>
#include <utility>

#include "platform/text/terminal_safe.h"

namespace {

struct OutcomeRow {
    RunOutcome outcome;
    int status;
    const char* name;
};

// In the order of RunOutcome, best first, which is the order WorseOutcome compares by.
constexpr std::array<OutcomeRow, 9> Outcomes = {{
    {RunOutcome::Complete, 0, "complete"},
    {RunOutcome::EntriesUnreadable, 7, "entries unreadable"},
    {RunOutcome::NothingToList, 5, "nothing to list"},
    {RunOutcome::Stopped, 6, "stopped"},
    {RunOutcome::Refused, 3, "refused"},
    {RunOutcome::DiskError, 4, "disk error"},
    {RunOutcome::RunTimeError, 1, "run-time error"},
    {RunOutcome::Usage, 2, "usage error"},
    {RunOutcome::NoTerminal, 8, "no usable terminal"},
}};

const OutcomeRow& RowOf(RunOutcome outcome) {
    return Outcomes[static_cast<std::size_t>(outcome)];
}

}  // namespace

int ExitStatusOf(RunOutcome outcome) { return RowOf(outcome).status; }
const char* OutcomeName(RunOutcome outcome) { return RowOf(outcome).name; }

RunOutcome WorseOutcome(RunOutcome first, RunOutcome second) {
    return static_cast<int>(first) >= static_cast<int>(second) ? first : second;
}

std::string ReasonLine(const RunReason& reason) {
    std::string line;
    auto add = [&line](const std::string& part, const char* separator) {
        if (part.empty()) return;
        if (!line.empty()) line += separator;
        line += EscapedForTerminal(part);
    };
    add(reason.dosPath, "");
    if (!reason.hostPath.empty())
        line += (line.empty() ? "" : " ") + ("(" + EscapedForTerminal(reason.hostPath) + ")");
    add(reason.operation, ": ");
    add(reason.cause, ": ");
    return line;
}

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
    if (!report.endReason) report.endReason = std::move(reason);
}

void ReportEntryReason(RunReason reason) {
    NoteOutcome(RunOutcome::EntriesUnreadable);
    TheRunReport().entryReasons.push_back(std::move(reason));
}

void ReportNotice(RunReason reason) { TheRunReport().notices.push_back(std::move(reason)); }
