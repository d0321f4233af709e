#include "run/report_output.h"

#include <unistd.h>

#include <string>

#include "platform/posix/posix_file_system.h"
#include "platform/posix/write_all.h"

void PrintRunReport(const RunReport& report, bool screenShown) {
    std::string text;
    const bool onScreen = screenShown && report.outcome == RunOutcome::RunTimeError;
    if (report.endReason && !onScreen) text += "tavorin: " + ReasonLine(*report.endReason) + "\n";
    for (const RunReason& reason : report.entryReasons)
        text += "tavorin: " + ReasonLine(reason) + "\n";
    for (const RunReason& notice : report.notices) text += "tavorin: " + ReasonLine(notice) + "\n";
    if (text.empty()) return;
    // Nobody is left to tell when standard error takes not all of it.
    [[maybe_unused]] const int error = WriteAll(ProcessFileSystem(), STDERR_FILENO, text);
}
