#include "runtime/host_lookups.h"

#include "runtime/dos_services.h"

std::optional<std::string> HostNameOf(std::string_view dosPath) {
    const DosResult<HostLocation> location = TheDos().ResolveExisting(dosPath);
    if (!location || location.Value().device != DosDevice::None ||
        location.Value().components.empty())
        return std::nullopt;
    return location.Value().components.back();
}

std::optional<std::string> HostPathOf(std::string_view dosPath) {
    const DosResult<HostLocation> location = TheDos().ResolveExisting(dosPath);
    if (!location || location.Value().device != DosDevice::None) return std::nullopt;
    return location.Value().hostPath;
}

bool IsDirectory(std::string_view dosPath) {
    const DosResult<HostLocation> location = TheDos().ResolveExisting(dosPath);
    return location && location.Value().isDirectory;
}

bool SameHostDirectory(std::string_view firstDosPath, std::string_view secondDosPath) {
    const DosResult<HostLocation> first = TheDos().ResolveDirectory(firstDosPath);
    const DosResult<HostLocation> second = TheDos().ResolveDirectory(secondDosPath);
    if (!first || !second) return false;
    if (first.Value().hostPath == second.Value().hostPath) return true;
    HostFileSystem& files = TheDos().Files();
    const HostResult<HostStat> one = files.Stat(first.Value().hostPath);
    const HostResult<HostStat> other = files.Stat(second.Value().hostPath);
    return one.Ok() && other.Ok() && one.value.device == other.value.device &&
           one.value.inode == other.value.inode;
}
