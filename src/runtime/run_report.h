// What a run has to tell besides its screens, for a script as much as for the user: how it
// ended (its exit status), the one reason it ended on the disk-error or invalid-path screen, and
// each entry it listed without a description because something could not be read. The screens
// keep their own texts; this is printed on standard error once the console is closed, and the
// command line's summary reads it.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The ways a run ends, from the best to the worst: a tree of runs ends with its worst.
enum class RunOutcome {
    Complete,           // every listing written whole
    EntriesUnreadable,  // the listing is whole, but some entries could not be read
    NothingToList,      // no file (or no archive, keeping only archives) in the source
    Stopped,            // ESC, or an empty source answer: the user ended the run
    Refused,            // a path or a list name refused
    DiskError,          // the run ended on the disk-error screen: the listing is not whole
    RunTimeError,       // an error no handler takes: the standard error report
    Usage,              // the command line could not be read
    NoTerminal,         // the terminal cannot show the screen
};

// The exit status of each outcome; a signal N that ends the program gives 128 + N instead.
int ExitStatusOf(RunOutcome outcome);
// The outcome's name in a summary line ("complete", "disk error", ...).
const char* OutcomeName(RunOutcome outcome);
// What the outcome means, for the help text ("every listing written whole"); a longer one is
// in lines, each after the first to be indented as the first.
const char* OutcomeDescription(RunOutcome outcome);
// The worse of the two.
RunOutcome WorseOutcome(RunOutcome first, RunOutcome second);

// One reason, as a line names it: "E:\LISTS\FILES.BBS (/srv/lists/FILES.BBS): cannot create:
// No space left on device". Any part may be empty and is then left out.
struct RunReason {
    std::string dosPath;    // the file or folder as the run names it
    std::string hostPath;   // the host path behind it
    std::string operation;  // what was tried: "cannot create", "cannot read", ...
    std::string cause;      // why it failed: the host's words, or the program's own
};

// The line of a reason, every part of it shown with its control bytes escaped.
std::string ReasonLine(const RunReason& reason);

// The report of the run in hand. A restart of the interactive program begins a new pass, which
// keeps nothing of the pass before but the outcome of a refusal (so that a script whose keys run
// out after one is told); the command line runs one pass per folder.
struct RunReport {
    RunOutcome outcome = RunOutcome::Complete;
    std::optional<RunReason> endReason;  // the first reason given for the end
    std::vector<RunReason> entryReasons;  // in the order the entries were met
    std::vector<RunReason> notices;       // told, but the outcome stays what it is
    // The database or the web index could not be opened, read or written (told among the
    // notices): the listings are none the worse, so the outcome stays theirs, but the run does
    // not end as a whole one.
    bool indexFailed = false;
};

// The outcome the run ends with: its listings', or RunTimeError when they are whole (some
// entries unreadable included) but the database or the web index failed.
RunOutcome EndingOutcome(const RunReport& report);

RunReport& TheRunReport();

// The outcome of the run becomes the worse of what it was and this.
void NoteOutcome(RunOutcome outcome);
// The reason the run ends on the disk-error or invalid-path screen; only the first is kept, as
// the first failure is the one the ending reports.
void ReportEndReason(RunReason reason);
// An entry listed without its description although its file may hold one (it could not be
// read, or the description file was not its own): told on standard error and in the summary,
// and the outcome is at least EntriesUnreadable.
void ReportEntryReason(RunReason reason);

// A run begins: nothing reported yet.
void ResetRunReport();
// A restart of the interactive program: the report begins again, the refusal that caused it
// kept aside.
void BeginNewPass();
// The standard error report ends the run. When it ends because the keys ran out (a script's,
// at the questions of the pass after a refusal), the refusal is what the run ends with.
void ReportRunTimeError(const std::string& message, bool inputEnded);

// The database or the web index failed: told on standard error and in the summary, and the
// run ends with EndingOutcome's status.
void ReportIndexFailure(RunReason reason);

// Something the user should know that does not make the run worse: a file the listing names by
// its DOS name because the listing's layout cannot carry its host name. Told on standard error
// and in the summary.
void ReportNotice(RunReason reason);
