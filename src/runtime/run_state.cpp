/*
 * Holds the run's global records and restarts it, closing files before the file table is reset and
 * leaving ProgramStart untouched.
 */
#include "runtime/run_state.h"

#include "runtime/dos_calls.h"
#include "runtime/file_table.h"
#include "runtime/run_control.h"
#include "runtime/run_report.h"

RunStateFields RunState;
ProgramStartFields ProgramStart;

void ResetRunState() {
    RunState = RunStateFields{};
    ResetFileTable();
}

void Restart() {
    CloseAllFiles();
    ResetRunState();
    BeginNewPass();
    throw RestartRun{};
}
