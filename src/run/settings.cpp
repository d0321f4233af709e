#include "run/settings.h"

#include "runtime/run_state.h"

void ReadSettings(const EnvironmentLookup& environment) {
    // Only the one value turns it on; anything else keeps the DOS names, as without it.
    ProgramStart.ListHostNames = environment("TAVORIN_NAMES") == "host";
    ProgramStart.LineFeedEndsDescriptionLine = environment("TAVORIN_LINE_ENDS") == "lf";
}
