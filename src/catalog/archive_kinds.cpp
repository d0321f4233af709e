#include "catalog/archive_kinds.h"

#include <cstring>
#include <optional>

#include "platform/archive/archive_formats.h"
#include "runtime/dos_services.h"
#include "runtime/host_lookups.h"
#include "runtime/run_report.h"

std::string ContentFormat(const std::string& dosPath, bool tellUnreadable) {
    const std::optional<std::string> path = HostPathOf(dosPath);
    if (!path) return {};
    const Identification found = IdentifyArchive(TheDos().Files(), *path);
    // It may well be an archive with a description: the user is told, as for an archive by name
    // whose read fails.
    if (found.error != 0 && tellUnreadable)
        ReportEntryReason({dosPath, *path, "cannot read", std::strerror(found.error)});
    return found.format != nullptr ? std::string(found.format->name) : std::string();
}

bool NamedArchive(const std::string& fileName) {
    return fileName.ends_with(".ZIP") || fileName.ends_with(".ARJ");
}
