#include "run/settings.h"

#include <cstdio>

#include "catalog/listing_layout.h"
#include "platform/archive/archive_libraries.h"
#include "platform/posix/program_lookup.h"
#include "run/catalogue_index.h"
#include "runtime/run_state.h"

void ReadSettings(const EnvironmentLookup& environment) {
    // Only the one value turns it on; anything else keeps the DOS names, as without it.
    ProgramStart.ListHostNames = environment("TAVORIN_NAMES") == "host";
    ProgramStart.LineFeedEndsDescriptionLine = environment("TAVORIN_LINE_ENDS") == "lf";
    ProgramStart.KeepUnchangedEntries = environment("TAVORIN_UPDATE") == "1";
    if (const std::optional<std::string> layout = environment("TAVORIN_LAYOUT"))
        SetListingLayout(*layout);
    if (const std::optional<std::string> encoding = environment("TAVORIN_ENCODING"))
        SetListingEncoding(*encoding);
    ProgramStart.AllFormats = environment("TAVORIN_FORMATS") == "all";
    ReadCatalogueIndexSettings(environment);
}

bool OpenLibrariesOfSettings() {
    const std::vector<std::string> missing = OpenArchiveLibraries(ProgramStart.AllFormats);
    for (const std::string& line : missing) std::fprintf(stderr, "tavorin: %s\n", line.c_str());
    return missing.empty();
}

bool SetListingLayout(const std::string& name) {
    if (!FindListingLayout(name)) return false;
    ProgramStart.ListingLayout = name;
    return true;
}

bool SetListingEncoding(const std::string& name) {
    if (name != "cp437" && name != "utf-8") return false;
    ProgramStart.ListingInUtf8 = name == "utf-8";
    return true;
}

std::vector<std::string> ListingSettingWarnings(const EnvironmentLookup& environment) {
    std::vector<std::string> warnings;
    const std::optional<std::string> layout = environment("TAVORIN_LAYOUT");
    if (layout && !layout->empty() && !FindListingLayout(*layout))
        warnings.push_back("TAVORIN_LAYOUT=" + *layout + ": no such layout (" +
                           ListingLayoutNames() + "); the standard layout is written");
    const std::optional<std::string> encoding = environment("TAVORIN_ENCODING");
    if (encoding && !encoding->empty() && *encoding != "cp437" && *encoding != "utf-8")
        warnings.push_back("TAVORIN_ENCODING=" + *encoding +
                           ": no such encoding (cp437, utf-8); the listing is code page 437");
    return warnings;
}

std::optional<std::string> CommandProcessorWarning(const EnvironmentLookup& environment) {
    const std::optional<std::string> comspec = environment("COMSPEC");
    if (!comspec || comspec->empty()) return std::nullopt;
    const std::string refusal = ProgramRefusal(*comspec);
    if (refusal.empty()) return std::nullopt;
    return "COMSPEC=" + *comspec + ": " + refusal + "; the commands cannot be started";
}
