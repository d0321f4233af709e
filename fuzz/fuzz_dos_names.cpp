// Typed DOS paths and host names, the two texts from outside that the DOS names are made of:
// parsing never fails hard, and every directory table gives each entry one unique 8.3 name
// that finds that entry again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/short_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)ParseDosPath(text);

    // The input as host names, one per line.
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size() && names.size() < 64) {
        const std::size_t end = text.find('\n', start);
        const std::string_view name = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!name.empty() && name.find('/') == std::string_view::npos &&
            name.find('\0') == std::string_view::npos)
            names.emplace_back(name);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const DosDirectory table(names);
    std::set<std::string> seen;
    for (const DosDirectoryEntry& entry : table.Entries()) {
        if (!IsValidShortName(entry.dosName) || !seen.insert(entry.dosName).second) std::abort();
        const DosDirectoryEntry* found = table.Find(entry.dosName);
        if (found == nullptr) std::abort();
        // A DOS name finds its own entry, unless it is also another entry's exact host name.
        if (found->hostName != entry.hostName && table.FindHostName(entry.dosName) == nullptr)
            std::abort();
    }
    return 0;
}
