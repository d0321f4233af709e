#include "run/settings.h"

#include "platform/posix/program_lookup.h"
#include "run/catalogue_index.h"
#include "runtime/run_state.h"

void ReadSettings(const EnvironmentLookup& environment) {
    // Only the one value turns it on; anything else keeps the DOS names, as without it.
    ProgramStart.ListHostNames = environment("TAVORIN_NAMES") == "host";
    ProgramStart.LineFeedEndsDescriptionLine = environment("TAVORIN_LINE_ENDS") == "lf";
    ReadCatalogueIndexSettings(environment);
}

std::optional<std::string> CommandProcessorWarning(const EnvironmentLookup& environment) {
    const std::optional<std::string> comspec = environment("COMSPEC");
    if (!comspec || comspec->empty()) return std::nullopt;
    const std::string refusal = ProgramRefusal(*comspec);
    if (refusal.empty()) return std::nullopt;
    return "COMSPEC=" + *comspec + ": " + refusal + "; the commands cannot be started";
}
