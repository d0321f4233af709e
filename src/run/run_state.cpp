#include "run/run_state.h"

#include "catalog/file_table.h"

RunStateFields RunState;

void ResetRunState() {
    RunState = RunStateFields{};
    ResetFileTable();
}
