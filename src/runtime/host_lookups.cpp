#include "runtime/host_lookups.h"

#include <cerrno>

#include "platform/dos/errno_mapping.h"
#include "runtime/dos_services.h"
#include "runtime/error_dispatch.h"

namespace {

// The place the error report names for a look-up, as for the existence test of a name.
constexpr std::string_view LookupPlace = "Dir$";

// The resolver's own verdicts on a name: no entry bears it, its folder is not there, it leads
// outside its drive or through what the rules refuse, it is no DOS name. Anything else is a host
// call that failed (a read error, a folder that refuses its search, no descriptor left).
bool IsVerdictOnTheName(ErrorCode code) {
    return code == ErrorCode::FileNotFound || code == ErrorCode::PathNotFound ||
           code == ErrorCode::PathFileAccessError || code == ErrorCode::BadFileName;
}

// The location, or nothing on a verdict; a failed host call raises.
std::optional<HostLocation> Located(const DosResult<HostLocation>& location) {
    if (location) return location.Value();
    if (IsVerdictOnTheName(location.Error())) return std::nullopt;
    RaiseError(location.Error(), LookupPlace);
}

HostLocation Resolved(const DosResult<HostLocation>& location) {
    if (!location) RaiseError(location.Error(), LookupPlace);
    return location.Value();
}

// Whatever holds the name now, not followed if it is a symlink.
HostStat EntryHeldByName(const HostLocation& location) {
    const HostResult<HostStat> entry = TheDos().Files().Lstat(location.place);
    if (!entry.Ok()) RaiseError(ErrorFromErrno(entry.error, ErrnoSubject::File), LookupPlace);
    return entry.value;
}

HostStat DirectoryStat(const std::string& hostPath) {
    const HostResult<HostStat> info = TheDos().Files().Stat(hostPath);
    if (!info.Ok()) RaiseError(ErrorFromErrno(info.error, ErrnoSubject::Directory), LookupPlace);
    return info.value;
}

std::optional<HostLocation> ExistingLocation(std::string_view dosPath) {
    return Located(TheDos().ResolveExisting(dosPath));
}

}  // namespace

std::optional<std::string> HostNameOf(std::string_view dosPath) {
    const std::optional<HostLocation> location = ExistingLocation(dosPath);
    if (!location || location->device != DosDevice::None || location->components.empty())
        return std::nullopt;
    return location->components.back();
}

std::optional<std::string> HostPathOf(std::string_view dosPath) {
    const std::optional<HostLocation> location = ExistingLocation(dosPath);
    if (!location || location->device != DosDevice::None) return std::nullopt;
    return location->hostPath;
}

std::optional<HostPlace> HostPlaceOf(std::string_view dosPath) {
    const std::optional<HostLocation> location = ExistingLocation(dosPath);
    if (!location || location->device != DosDevice::None) return std::nullopt;
    return location->place;
}

std::optional<HostFileFacts> HostFactsOf(std::string_view dosPath) {
    const std::optional<std::string> path = HostPathOf(dosPath);
    if (!path) return std::nullopt;
    const HostResult<HostStat> entry = TheDos().Files().Stat(*path);
    if (!entry.Ok()) {
        if (entry.error == ENOENT) return std::nullopt;  // gone since it was resolved
        RaiseError(ErrorFromErrno(entry.error, ErrnoSubject::File), LookupPlace);
    }
    return HostFileFacts{*path, entry.value.size, entry.value.modifiedSeconds};
}

std::optional<HostPlace> HostPlaceForNewFile(std::string_view dosPath) {
    const std::optional<HostLocation> location = Located(TheDos().ResolveForCreate(dosPath));
    if (!location || location->device != DosDevice::None) return std::nullopt;
    if (location->exists && !EntryHeldByName(*location).isRegular) return std::nullopt;
    return location->place;
}

bool HeldByOtherThanFile(std::string_view dosPath) {
    const DosResult<HostLocation> resolved = TheDos().ResolveForCreate(dosPath);
    // A name the rules refuse (a symlink out of the drive, say) is held by no file either.
    const std::optional<HostLocation> location = Located(resolved);
    if (!location) return resolved.Error() == ErrorCode::PathFileAccessError;
    if (location->device != DosDevice::None) return true;
    return location->exists && !EntryHeldByName(*location).isRegular;
}

bool IsDirectory(std::string_view dosPath) {
    const std::optional<HostLocation> location = ExistingLocation(dosPath);
    return location && location->isDirectory;
}

// Both were validated as directories: any failure to reach one now leaves the question open.
bool SameHostDirectory(std::string_view firstDosPath, std::string_view secondDosPath) {
    const HostLocation first = Resolved(TheDos().ResolveDirectory(firstDosPath));
    const HostLocation second = Resolved(TheDos().ResolveDirectory(secondDosPath));
    if (first.hostPath == second.hostPath) return true;
    const HostStat one = DirectoryStat(first.hostPath);
    const HostStat other = DirectoryStat(second.hostPath);
    return one.device == other.device && one.inode == other.inode;
}
