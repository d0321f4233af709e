#include "platform/dos/path_resolver.h"

#include <algorithm>
#include <cerrno>

#include "platform/ascii_case.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/errno_mapping.h"
#include "platform/text/cp437.h"

namespace {

bool HasLowerCase(std::string_view name) {
    return std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool HasHighBytes(std::string_view name) {
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 128; });
}

// Past the exact name, a name with "~" may be an alias: as given, as a DOS name, then ignoring
// case. One without can only be a host name: the upper-case one first (the first of its case
// variants in byte order), then as given, then the first equal ignoring case.
const DosDirectoryEntry* ChooseAsTyped(const DosDirectory& table, const std::string& name,
                                       std::string_view key) {
    if (const DosDirectoryEntry* exact = table.FindHostName(name)) return exact;
    if (key.find('~') != std::string_view::npos) return table.Find(key);
    const DosDirectoryEntry* first = table.FindIgnoringCase(key);
    if (first && !HasLowerCase(first->hostName)) return first;
    if (const DosDirectoryEntry* exact = table.FindHostName(key)) return exact;
    return first;
}

// A typed name is code page 437 and a host name UTF-8: one with bytes above 127 that names
// nothing as typed is taken as the UTF-8 text of the same characters (byte 130 as U+00E9),
// exactly and then ignoring ASCII case, as host names are matched.
const DosDirectoryEntry* Choose(const DosDirectory& table, const std::string& name,
                                std::string_view key) {
    if (const DosDirectoryEntry* typed = ChooseAsTyped(table, name, key)) return typed;
    if (!HasHighBytes(name)) return nullptr;
    if (const DosDirectoryEntry* exact = table.FindHostName(Cp437ToUtf8(name))) return exact;
    return table.FindIgnoringCase(Cp437ToUtf8(key));
}

}  // namespace

std::string JoinHostPath(const std::string& directory, std::string_view name) {
    std::string path;
    path.reserve(directory.size() + 1 + name.size());
    path = directory;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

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
    const auto& names = path.components;
    // A device's name alone ("NUL", a command's redirection) is the device in the directory it
    // is typed in, which needs no walk: its own names are not looked up for a device either.
    if (target == ResolveTarget::Entry && names.size() == 1 && !path.absolute) {
        location.device = DeviceOf(names.front());
        if (location.device != DosDevice::None) {
            location.exists = true;
            location.components = currentDirectory;
            return location;
        }
    }
    Walk walk = WalkOf(path.absolute ? std::vector<std::string>() : currentDirectory);
    // A path that ends in "." or ".." names a directory whatever was asked.
    std::size_t directoryNames = names.size();
    if (target == ResolveTarget::Entry && !names.empty() && names.back() != "." &&
        names.back() != "..") {
        --directoryNames;
    }
    const HeldDirectory* held = nullptr;
    for (std::size_t i = WalkHeld(path, drive, directoryNames, walk, held); i < directoryNames;
         ++i) {
        held = nullptr;
        if (const DosStatus status = StepInto(*root, walk, names[i]); !status) {
            return status.Error();
        }
    }
    const std::string walked = held ? std::string() : JoinHostPath(*root, walk.components);
    const std::string& directory = held ? held->hostPath : walked;
    location.exists = true;
    if (directoryNames == names.size()) {
        if (const DosStatus status = CheckInside(*root, walk, ErrorCode::PathNotFound); !status) {
            return status.Error();
        }
        location.place = PlaceOf(directory, ".");
        // A held directory is the one held only while its path still leads to it.
        if (location.place.Held()) {
            if (const DosResult<DirectoryTableCache::Kept> kept = tables_.TableFor(directory);
                !kept) {
                return kept.Error();
            }
        }
        location.components = std::move(walk.components);
        location.hostPath = directory;
        location.isDirectory = true;
        return location;
    }
    const std::string& last = names.back();
    location.device = DeviceOf(last);
    if (location.device != DosDevice::None) {
        location.components = std::move(walk.components);
        return location;
    }

    DosResult<std::optional<FoundEntry>> found = FindEntry(directory, last, true);
    if (!found) return found.Error();
    if (found.Value()) {
        FoundEntry& entry = *found.Value();
        location.place = PlaceOf(directory, entry.hostName);
        walk.components.push_back(std::move(entry.hostName));
        walk.marks.push_back(entry.isSymlink ? Mark::Symlink : Mark::Plain);
        if (const DosStatus status = CheckInside(*root, walk, ErrorCode::PathFileAccessError);
            !status) {
            return status.Error();
        }
        location.hostPath = location.place.path;
        location.components = std::move(walk.components);
        location.isDirectory = entry.info.isDirectory;
        return location;
    }
    // A new name: it must be one DOS could have typed, in a directory inside the drive.
    if (!IsDosNameForm(last)) return ErrorCode::BadFileName;
    if (const DosStatus status = CheckInside(*root, walk, ErrorCode::PathNotFound); !status) {
        return status.Error();
    }
    const std::string name(DosNameForm(last));
    location.place = PlaceOf(directory, name);
    location.hostPath = location.place.path;
    location.components = std::move(walk.components);
    location.components.push_back(name);
    location.exists = false;
    return location;
}

void PathResolver::Hold(const HostLocation& location, std::vector<std::string> dosNames, int fd,
                        const HostStat& info, bool byHandle) {
    tables_.Hold(location.hostPath, fd, info, byHandle);
    held_.push_back({location.drive, std::move(dosNames), location.components, location.hostPath});
}

void PathResolver::ReleaseAll() {
    for (const HeldDirectory& held : held_) tables_.Release(held.hostPath);
    held_.clear();
}

// The run's own paths name a held directory by its canonical DOS names, from the root; a name
// typed in another form is walked as any other. The held directory is inside its drive for as
// long as its path leads to it, which every look at its table checks.
std::size_t PathResolver::WalkHeld(const DosPath& path, char drive, std::size_t directoryNames,
                                   Walk& walk, const HeldDirectory*& reached) {
    if (!path.absolute) return 0;
    // The deepest one, where one held directory is inside another.
    const HeldDirectory* deepest = nullptr;
    for (const HeldDirectory& held : held_) {
        const std::size_t count = held.dosNames.size();
        if (held.drive != drive || count > directoryNames) continue;
        if (deepest && deepest->dosNames.size() >= count) continue;
        if (std::equal(held.dosNames.begin(), held.dosNames.end(), path.components.begin(),
                       [](const std::string& dosName, const std::string& name) {
                           return EqualIgnoringCase(dosName, name);
                       })) {
            deepest = &held;
        }
    }
    if (!deepest) return 0;
    reached = deepest;
    // Room for the name that usually follows, so that adding it moves nothing.
    walk.components.reserve(deepest->components.size() + 1);
    walk.components.assign(deepest->components.begin(), deepest->components.end());
    walk.marks.reserve(deepest->components.size() + 1);
    walk.marks.assign(deepest->components.size(), Mark::Plain);
    return deepest->dosNames.size();
}

HostPlace PathResolver::PlaceOf(const std::string& directory, std::string_view name) {
    if (const int held = tables_.HeldHandle(directory); held >= 0)
        return HostPlace(held, directory, std::string(name));
    return name == "." ? HostPlace(directory) : HostPlace(JoinHostPath(directory, name));
}

// A current directory was walked when it was made current, but its symlinks are looked up again
// before a path through it is trusted: one may have been put in place of a directory since. A
// device needs no such look.
PathResolver::Walk PathResolver::WalkOf(const std::vector<std::string>& components) {
    return Walk{components, std::vector<Mark>(components.size(), Mark::NotLookedUp)};
}

DosStatus PathResolver::LookUpMarks(const std::string& root, Walk& walk) {
    for (std::size_t i = 0; i < walk.marks.size(); ++i) {
        if (walk.marks[i] != Mark::NotLookedUp) continue;
        const std::vector<std::string> parent(
            walk.components.begin(), walk.components.begin() + static_cast<std::ptrdiff_t>(i));
        const DosResult<DirectoryTableCache::Kept> kept =
            tables_.TableFor(JoinHostPath(root, parent));
        // A directory that cannot be read leaves its entry unknown, to be followed.
        if (!kept && kept.Error() != ErrorCode::PermissionDenied) return kept.Error();
        const DosDirectoryEntry* entry =
            kept ? kept.Value().table->FindHostName(walk.components[i]) : nullptr;
        walk.marks[i] = !entry || entry->isSymlink ? Mark::Symlink : Mark::Plain;
    }
    return {};
}

DosStatus PathResolver::StepInto(const std::string& root, Walk& walk, const std::string& name) {
    if (name == ".") return {};
    if (name == "..") {
        if (walk.components.empty()) return ErrorCode::PathNotFound;
        walk.components.pop_back();
        walk.marks.pop_back();
        return {};
    }
    DosResult<std::optional<FoundEntry>> found =
        FindEntry(JoinHostPath(root, walk.components), name, false);
    if (!found) return found.Error();
    if (!found.Value())
        return IsDosNameForm(name) ? ErrorCode::PathNotFound : ErrorCode::BadFileName;
    if (!found.Value()->info.isDirectory) return ErrorCode::PathNotFound;
    walk.components.push_back(found.Value()->hostName);
    walk.marks.push_back(found.Value()->isSymlink ? Mark::Symlink : Mark::Plain);
    return {};
}

// One stat of the directory to trust its table, a hash lookup, and one stat of the entry found.
// The directory is read again only when the table was read in the tick of a change and lacks the
// name, or when the entry it names is gone.
DosResult<std::optional<PathResolver::FoundEntry>> PathResolver::FindEntry(
    const std::string& directory, const std::string& name, bool isLast) {
    const ErrnoSubject subject = isLast ? ErrnoSubject::File : ErrnoSubject::Directory;
    // Past the exact host name, the name counts as DOS stores it ("README." is "README").
    const std::string_view key = DosNameForm(name);
    for (const bool fresh : {false, true}) {
        const DosResult<DirectoryTableCache::Kept> kept = tables_.TableFor(directory, fresh);
        if (!kept) {
            if (kept.Error() == ErrorCode::PermissionDenied) {
                return ProbeUnreadable(directory, name, kept.Error(), isLast);
            }
            return kept.Error();
        }
        const DosDirectoryEntry* entry = Choose(*kept.Value().table, name, key);
        if (!entry) {
            if (fresh || kept.Value().settled) return std::optional<FoundEntry>();
            continue;
        }
        FoundEntry found{entry->hostName, {}, entry->isSymlink};
        // In a held directory just looked at, a plain entry is what its listing (or the
        // program's own change) said: what it is needs no look of its own. One replaced within
        // the tick of a coarse stamp fails where it is used, as a name gone meanwhile does.
        if (kept.Value().held && entry->typeKnown && !entry->isSymlink) {
            found.info.isDirectory = entry->isDirectory;
            return std::optional<FoundEntry>(std::move(found));
        }
        const HostResult<HostStat> info = fs_.Stat(PlaceOf(directory, found.hostName));
        if (info.Ok()) {
            found.info = info.value;
            return std::optional<FoundEntry>(std::move(found));
        }
        // A listed entry that cannot be looked at is the host's refusal, never the verdict that
        // the name leads nowhere (which the access error also gives).
        if (info.error == EACCES || info.error == EPERM) return ErrorCode::PermissionDenied;
        if (info.error != ENOENT) return ErrorFromErrno(info.error, subject);
        // Listed but not there to follow: a dangling symlink, or an entry gone since the read.
        if (fresh || (found.isSymlink && kept.Value().settled)) {
            return isLast ? ErrorCode::PathFileAccessError : ErrorCode::PathNotFound;
        }
    }
    return std::optional<FoundEntry>();
}

// A directory that may be searched but not read: only the name as given and its upper-case
// form can be found, by trying them (and the UTF-8 form of one typed with bytes above 127).
DosResult<std::optional<PathResolver::FoundEntry>> PathResolver::ProbeUnreadable(
    const std::string& directory, const std::string& name, ErrorCode unreadable, bool isLast) {
    const std::string key(DosNameForm(name));
    std::vector<std::string> probes = {name};
    if (key.find('~') == std::string::npos && UpperAscii(key) != name)
        probes.push_back(UpperAscii(key));
    if (HasHighBytes(name)) probes.push_back(Cp437ToUtf8(name));
    for (const auto& probe : probes) {
        const HostResult<HostStat> info = fs_.Stat(PlaceOf(directory, probe));
        // Whether it is a symlink is not known, so it is followed to be sure.
        if (info.Ok()) return std::optional<FoundEntry>(FoundEntry{probe, info.value, true});
        if (info.error != ENOENT) {
            return ErrorFromErrno(info.error,
                                  isLast ? ErrnoSubject::File : ErrnoSubject::Directory);
        }
    }
    return unreadable;
}

// The drive's host directory is canonical and a plain entry stays in its directory, so a path
// leaves the drive only through a symlink: the path up to the last one is followed.
DosStatus PathResolver::CheckInside(const std::string& root, Walk& walk, ErrorCode outside) {
    if (const DosStatus looked = LookUpMarks(root, walk); !looked) return looked;
    const auto lastSymlink = std::find(walk.marks.rbegin(), walk.marks.rend(), Mark::Symlink);
    if (lastSymlink == walk.marks.rend()) return {};
    const auto through = static_cast<std::size_t>(walk.marks.rend() - lastSymlink);
    const std::vector<std::string> prefix(
        walk.components.begin(), walk.components.begin() + static_cast<std::ptrdiff_t>(through));
    const HostResult<std::string> canonical = fs_.RealPath(JoinHostPath(root, prefix));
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
        const DosResult<DirectoryTableCache::Kept> kept = tables_.TableFor(directory, fresh);
        if (!kept) return kept.Error();
        if (const DosDirectoryEntry* entry = kept.Value().table->FindHostName(hostName)) {
            return entry->dosName;
        }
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

DosResult<std::shared_ptr<const DosDirectory>> PathResolver::CurrentTable(
    const std::string& directory) {
    DosResult<DirectoryTableCache::Kept> kept = tables_.TableFor(directory);
    if (kept && !kept.Value().settled) kept = tables_.TableFor(directory, true);
    if (!kept) return kept.Error();
    return tables_.Shared(directory);
}
