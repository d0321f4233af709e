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

std::optional<HostFileFacts> HostFactsOf(std::string_view dosPath) {
    const std::optional<std::string> path = HostPathOf(dosPath);
    if (!path) return std::nullopt;
    const HostResult<HostStat> entry = TheDos().Files().Stat(*path);
    if (!entry.Ok()) return std::nullopt;
    return HostFileFacts{*path, entry.value.size, entry.value.modifiedSeconds};
}

std::optional<std::string> HostPathForNewFile(std::string_view dosPath) {
    const DosResult<HostLocation> location = TheDos().ResolveForCreate(dosPath);
    if (!location || location.Value().device != DosDevice::None) return std::nullopt;
    if (!location.Value().exists) return location.Value().hostPath;
    const HostResult<HostStat> entry = TheDos().Files().Lstat(location.Value().hostPath);
    if (!entry.Ok() || !entry.value.isRegular) return std::nullopt;
    return location.Value().hostPath;
}

bool HeldByOtherThanFile(std::string_view dosPath) {
    const DosResult<HostLocation> location = TheDos().ResolveForCreate(dosPath);
    if (!location) return false;
    if (location.Value().device != DosDevice::None) return true;
    if (!location.Value().exists) return false;
    const HostResult<HostStat> entry = TheDos().Files().Lstat(location.Value().hostPath);
    return entry.Ok() && !entry.value.isRegular;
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
