// The run report on standard error, once the screen is closed and the terminal restored: the
// reason the run ended where it did, each entry listed without its description, and the notices.
#pragma once

#include "runtime/run_report.h"

// When the screen was shown, the message of the standard error report is on it and is not
// repeated.
void PrintRunReport(const RunReport& report, bool screenShown);
