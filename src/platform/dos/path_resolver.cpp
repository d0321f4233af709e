#include "platform/dos/path_resolver.h"

#include <cerrno>

#include "platform/dos/dos_directory.h"
#include "platform/dos/errno_mapping.h"
#include "platform/ascii_case.h"

std::string JoinHostPath(const std::string& root, const std::vector<std::string>& components) {
    std::string path = root;
    for (const auto& name : components) {
        if (path.empty() || path.back() != '/') path += '/';
        path += name;
    }
    return path;
}

DosResult<HostLocation> PathResolver::Resolve(const DosPath& path, char drive,
                                              const std::vector<std::string>& currentDirectory,
                                              ResolveTarget target) {
    const std::string* root = drives_.Root(drive);
    if (!root) return ErrorCode::PathNotFound;
    HostLocation location;
    location.drive = drive;
    location.components = path.absolute ? std::vector<std::string>() : currentDirectory;
    const auto& names = path.components;
    // A path that ends in "." or ".." names a directory whatever was asked.
    std::size_t directoryNames = names.size();
    if (target == ResolveTarget::Entry && !names.empty() && names.back() != "." &&
        names.back() != "..") {
        --directoryNames;
    }
    for (std::size_t i = 0; i < directoryNames; ++i) {
        if (const DosStatus status = StepInto(*root, location.components, names[i]); !status) {
            return status.Error();
        }
    }
    const std::string directory = JoinHostPath(*root, location.components);
    location.exists = true;
    if (directoryNames == names.size()) {
        if (const DosStatus status = CheckInside(*root, directory, ErrorCode::PathNotFound);
            !status) {
            return status.Error();
        }
        location.hostPath = directory;
        location.isDirectory = true;
        return location;
    }
    const std::string& last = names.back();
    location.device = DeviceOf(last);
    if (location.device != DosDevice::None) return location;

    DosResult<std::optional<FoundEntry>> found = FindEntry(directory, last, true);
    if (!found) return found.Error();
    if (found.Value()) {
        const FoundEntry& entry = *found.Value();
        location.hostPath = JoinHostPath(directory, {entry.hostName});
        if (const DosStatus status =
                CheckInside(*root, location.hostPath, ErrorCode::PathFileAccessError);
            !status) {
            return status.Error();
        }
        location.components.push_back(entry.hostName);
        location.isDirectory = entry.info.isDirectory;
        return location;
    }
    // A new name: it must be one DOS could have typed, in a directory inside the drive.
    if (!IsDosNameForm(last)) return ErrorCode::BadFileName;
    if (const DosStatus status = CheckInside(*root, directory, ErrorCode::PathNotFound); !status) {
        return status.Error();
    }
    const std::string name(DosNameForm(last));
    location.hostPath = JoinHostPath(directory, {name});
    location.components.push_back(name);
    location.exists = false;
    return location;
}

DosStatus PathResolver::StepInto(const std::string& root, std::vector<std::string>& components,
                                 const std::string& name) {
    if (name == ".") return {};
    if (name == "..") {
        if (components.empty()) return ErrorCode::PathNotFound;
        components.pop_back();
        return {};
    }
    DosResult<std::optional<FoundEntry>> found =
        FindEntry(JoinHostPath(root, components), name, false);
    if (!found) return found.Error();
    if (!found.Value()) return IsDosNameForm(name) ? ErrorCode::PathNotFound : ErrorCode::BadFileName;
    if (!found.Value()->info.isDirectory) return ErrorCode::PathNotFound;
    components.push_back(found.Value()->hostName);
    return {};
}

// Cheap probes first: the exact host name, then the name upper-cased, which is the first of its
// case variants in byte order. Only then is the directory read.
DosResult<std::optional<PathResolver::FoundEntry>> PathResolver::FindEntry(
    const std::string& directory, const std::string& name, bool isLast) {
    const ErrnoSubject subject = isLast ? ErrnoSubject::File : ErrnoSubject::Directory;
    // Past the exact host name, the name counts as DOS stores it ("README." is "README").
    const std::string key(DosNameForm(name));
    const bool mayBeAlias = key.find('~') != std::string::npos;
    std::vector<std::string> probes = {name};
    if (!mayBeAlias && UpperAscii(key) != name) probes.push_back(UpperAscii(key));
    for (const auto& probe : probes) {
        const HostResult<HostStat> info = fs_.Stat(JoinHostPath(directory, {probe}));
        if (info.Ok()) return std::optional<FoundEntry>(FoundEntry{probe, info.value});
        if (info.error != ENOENT) return ErrorFromErrno(info.error, subject);
    }
    if (mayBeAlias) return FindAlias(directory, key, isLast);

    const auto listing = fs_.ReadDirectory(directory);
    if (!listing.Ok()) return ErrorFromErrno(listing.error, ErrnoSubject::Directory);
    std::vector<std::string> hostNames;
    hostNames.reserve(listing.value.size());
    for (const auto& entry : listing.value) hostNames.push_back(entry.name);
    const long index = FindWithoutTable(hostNames, key);
    if (index < 0) return std::optional<FoundEntry>();
    return StatFound(directory, hostNames[static_cast<std::size_t>(index)], isLast);
}

// An alias needs the directory's whole table; it is kept while the directory looks unchanged,
// and read afresh when the kept one does not find the name or finds one that is gone.
DosResult<std::optional<PathResolver::FoundEntry>> PathResolver::FindAlias(
    const std::string& directory, const std::string& key, bool isLast) {
    for (const bool fresh : {false, true}) {
        const DosResult<const DosDirectory*> table = tables_.TableFor(directory, fresh);
        if (!table) return table.Error();
        const DosDirectoryEntry* entry = table.Value()->Find(key);
        if (!entry) {
            if (fresh) return std::optional<FoundEntry>();
            continue;
        }
        DosResult<std::optional<FoundEntry>> found = StatFound(directory, entry->hostName, isLast);
        if (found || fresh) return found;
    }
    return std::optional<FoundEntry>();
}

DosResult<std::optional<PathResolver::FoundEntry>> PathResolver::StatFound(
    const std::string& directory, const std::string& hostName, bool isLast) {
    const HostResult<HostStat> info = fs_.Stat(JoinHostPath(directory, {hostName}));
    if (info.Ok()) return std::optional<FoundEntry>(FoundEntry{hostName, info.value});
    // Listed but not there to follow: a dangling symlink, or an entry that just vanished.
    if (info.error == ENOENT) {
        return isLast ? ErrorCode::PathFileAccessError : ErrorCode::PathNotFound;
    }
    return ErrorFromErrno(info.error, isLast ? ErrnoSubject::File : ErrnoSubject::Directory);
}

DosStatus PathResolver::CheckInside(const std::string& root, const std::string& path,
                                    ErrorCode outside) {
    if (path == root) return {};
    const HostResult<std::string> canonical = fs_.RealPath(path);
    if (!canonical.Ok()) {
        return canonical.error == ENOENT ? outside
                                         : ErrorFromErrno(canonical.error, ErrnoSubject::Directory);
    }
    return IsInsideRoot(root, canonical.value) ? DosStatus() : DosStatus(outside);
}

DosResult<std::string> PathResolver::DosNameOf(const std::string& directory,
                                               const std::string& hostName) {
    // An upper-case valid name is the first of its case variants, so it keeps its own name.
    if (KeepsItsOwnName(hostName) && UpperAscii(hostName) == hostName) return hostName;
    for (const bool fresh : {false, true}) {
        const DosResult<const DosDirectory*> table = tables_.TableFor(directory, fresh);
        if (!table) return table.Error();
        if (const DosDirectoryEntry* entry = table.Value()->FindHostName(hostName)) return entry->dosName;
    }
    return ErrorCode::PathNotFound;
}

DosResult<std::string> PathResolver::DosDirectoryText(char drive,
                                                      const std::vector<std::string>& components) {
    const std::string* root = drives_.Root(drive);
    if (!root) return ErrorCode::PathNotFound;
    std::string text;
    std::vector<std::string> parent;
    for (const auto& name : components) {
        DosResult<std::string> dosName = DosNameOf(JoinHostPath(*root, parent), name);
        if (!dosName) return dosName.Error();
        if (!text.empty()) text += '\\';
        text += dosName.Value();
        parent.push_back(name);
    }
    return text;
}
