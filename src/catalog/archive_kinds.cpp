#include "catalog/archive_kinds.h"

#include <optional>

#include "platform/archive/archive_formats.h"
#include "runtime/dos_services.h"
#include "runtime/host_lookups.h"

std::string ContentFormat(const std::string& dosPath) {
    const std::optional<std::string> path = HostPathOf(dosPath);
    if (!path) return {};
    const Identification found = IdentifyArchive(TheDos().Files(), *path);
    return found.format != nullptr ? std::string(found.format->name) : std::string();
}

bool NamedArchive(const std::string& fileName) {
    return fileName.ends_with(".ZIP") || fileName.ends_with(".ARJ");
}
