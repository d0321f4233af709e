/*
 * Turns DOS paths into host locations, keeping a current drive and, for each drive, the host names
 * of its current directory. A path's text is parsed through a small cache, gets the current drive
 * when it names none, and goes to the resolver; listing, free space, directory changes and holding
 * build on that result. Held directories are kept in step between the resolver, which looks
 * through their descriptors, and this class, which owns them until they are released together.
 * Changes the program makes itself are passed on to the resolver's name tables.
 */
#include "platform/dos/dos_machine.h"

#include <algorithm>
#include <utility>

#include "platform/dos/errno_mapping.h"
#include "platform/dos/local_time.h"

namespace {

// DOS keeps a current directory in 64 bytes, the closing NUL included.
constexpr std::size_t kLongestCurrentDirectory = 63;

// The directory and the name of a host path ("/a/b" is "/a" and "b", "/b" is "/" and "b").
std::pair<std::string, std::string> SplitLast(const std::string& hostPath) {
    const auto slash = hostPath.rfind('/');
    if (slash == std::string::npos) return {{}, hostPath};
    // The root needs its own case: for "/b" the slash is at 0, and substr(0, 0) would give an
    // empty directory instead of "/".
    return {slash == 0 ? "/" : hostPath.substr(0, slash), hostPath.substr(slash + 1)};
}

// Empty names are skipped, so leading, doubled and closing slashes do not count: "/src//lib/"
// gives "src" and "lib". An empty path gives no names, which stands for the drive's root.
std::vector<std::string> SplitHostPath(const std::string& path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < path.size()) {
        const auto end = path.find('/', start);
        const std::string name = path.substr(start, end - start);
        if (!name.empty()) names.push_back(name);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return names;
}

}  // namespace

DosMachine::DosMachine(HostFileSystem& fs, const EnvironmentLookup& environment)
    : fs_(fs), drives_(DriveMap::FromEnvironment(environment, fs)), resolver_(fs_, drives_) {
    const HostResult<std::string> workingDirectory = fs_.WorkingDirectory();
    const char drive = workingDirectory.Ok() ? drives_.DriveHolding(workingDirectory.value) : '\0';
    // With no drive found, the defaults stay: drive C with no components.
    if (drive == 0) return;
    currentDrive_ = drive;
    const std::string& root = *drives_.Root(drive);
    // With root "/data/dos" and working directory "/data/dos/src", what is left is "/src", kept as
    // the one name "src".
    CurrentComponents(drive) = SplitHostPath(workingDirectory.value.substr(root.size()));
}

// Pre: drive is a capital letter from A to Z, as the index is its distance from 'A' and is not
// checked here.
std::vector<std::string>& DosMachine::CurrentComponents(char drive) {
    return currentDirectories_[static_cast<std::size_t>(drive - 'A')];
}

DosResult<std::string> DosMachine::CurrentDirectory(int driveNumber) {
    if (driveNumber < 0 || driveNumber > 26) return ErrorCode::PathNotFound;
    // 3 gives 'A' + 2, which is 'C'.
    const char drive = driveNumber == 0 ? currentDrive_ : static_cast<char>('A' + driveNumber - 1);
    if (!drives_.Root(drive)) return ErrorCode::PathNotFound;
    DosResult<std::string> text = resolver_.DosDirectoryText(drive, CurrentComponents(drive));
    if (text && text.Value().size() > kLongestCurrentDirectory) return ErrorCode::PathNotFound;
    return text;
}

// Only the outermost scope finds the depth at 0 and starts a new call; a nested one just raises
// the depth, which its destructor lowers again.
DosMachine::CallScope::CallScope(DosMachine& dos) : dos_(dos) {
    if (dos_.callDepth_++ == 0) dos_.resolver_.Tables().NextCall();
}

// The result points into the cache, so it holds only until a later parse reuses that slot. Empty
// text is refused before the search because an unused slot also has empty text and would match.
DosResult<const DosPath*> DosMachine::Parsed(std::string_view dosPath) {
    if (dosPath.empty()) return ErrorCode::BadFileName;
    ++parses_;
    ParsedPath* oldest = &parsed_[0];
    for (ParsedPath& kept : parsed_) {
        if (kept.text == dosPath) {
            kept.used = parses_;
            return &kept.path;
        }
        // Unused slots have a count of 0 and real ones at least 1, so the free ones fill first.
        // After A, B, C, D and A again the counts are 5, 2, 3, 4, and a new path E takes the place
        // of B.
        if (kept.used < oldest->used) oldest = &kept;
    }
    DosResult<DosPath> path = ParseDosPath(dosPath);
    // A failed parse is not kept and pushes nothing out.
    if (!path) return path.Error();
    oldest->text.assign(dosPath);
    oldest->path = std::move(path).Value();
    oldest->used = parses_;
    return &oldest->path;
}

DosResult<HostLocation> DosMachine::Resolve(std::string_view dosPath, ResolveTarget target) {
    const CallScope call(*this);
    const DosResult<const DosPath*> parsed = Parsed(dosPath);
    if (!parsed) return parsed.Error();
    const DosPath& path = *parsed.Value();
    const char drive = path.drive ? path.drive : currentDrive_;
    if (!drives_.Root(drive)) return ErrorCode::PathNotFound;
    return resolver_.Resolve(path, drive, CurrentComponents(drive), target);
}

std::string DosMachine::HostPathNamed(std::string_view dosPath) {
    const CallScope call(*this);
    // Parsed afresh rather than through the cache, since the loop below takes the path's
    // components apart.
    DosResult<DosPath> parsed = ParseDosPath(dosPath);
    if (!parsed) return {};
    DosPath path = std::move(parsed).Value();
    const char drive = path.drive ? path.drive : currentDrive_;
    if (!drives_.Root(drive)) return {};
    const DosResult<HostLocation> whole =
        resolver_.Resolve(path, drive, CurrentComponents(drive), ResolveTarget::Entry);
    if (whole) return whole.Value().hostPath;  // empty for a device
    // The longest start of it that leads to a host folder, and the rest as given.
    std::vector<std::string> rest;
    // For NEW\SUB\F.TXT where only NEW exists, NEW\SUB is tried and fails, then NEW is found, with
    // SUB and F.TXT in rest. Inserting at the front keeps them in order.
    while (!path.components.empty()) {
        rest.insert(rest.begin(), std::move(path.components.back()));
        path.components.pop_back();
        const DosResult<HostLocation> folder =
            resolver_.Resolve(path, drive, CurrentComponents(drive), ResolveTarget::Directory);
        if (folder && !folder.Value().hostPath.empty())
            return JoinHostPath(folder.Value().hostPath, rest);
    }
    return {};
}

DosStatus DosMachine::ChangeDirectory(std::string_view dosPath) {
    DosResult<HostLocation> location = Resolve(dosPath, ResolveTarget::Directory);
    if (!location) return location.Error();
    const HostLocation& directory = location.Value();
    const DosResult<std::string> text =
        resolver_.DosDirectoryText(directory.drive, directory.components);
    if (!text) return text.Error();
    if (text.Value().size() > kLongestCurrentDirectory) return ErrorCode::PathNotFound;
    // The process moves before the new directory is recorded, so a failed move leaves the old one
    // current in both. For another drive the directory is only recorded.
    if (directory.drive == currentDrive_) {
        if (const int error = fs_.ChangeDirectory(directory.hostPath); error != 0) {
            return HostError(error, ErrnoSubject::Directory, directory.hostPath);
        }
    }
    CurrentComponents(directory.drive) = directory.components;
    return {};
}

DosResult<HostLocation> DosMachine::ResolveExisting(std::string_view dosPath) {
    DosResult<HostLocation> location = Resolve(dosPath, ResolveTarget::Entry);
    // A resolution can succeed for a name that is not there, with exists false; here that becomes
    // an error, while ResolveForCreate lets it through.
    if (location && !location.Value().exists) return ErrorCode::FileNotFound;
    return location;
}

DosResult<HostLocation> DosMachine::ResolveForCreate(std::string_view dosPath) {
    return Resolve(dosPath, ResolveTarget::Entry);
}

DosResult<HostLocation> DosMachine::ResolveDirectory(std::string_view dosPath) {
    return Resolve(dosPath, ResolveTarget::Directory);
}

DosResult<DirectoryListing> DosMachine::ListDirectory(std::string_view dosDirectory) {
    const DosResult<HostLocation> directory = ResolveDirectory(dosDirectory);
    if (!directory) return directory.Error();
    const std::string& hostPath = directory.Value().hostPath;
    DosResult<std::shared_ptr<const DosDirectory>> table = resolver_.CurrentTable(hostPath);
    if (!table) return table.Error();
    DosResult<std::vector<DirectoryEntry>> entries =
        ListHostDirectory(fs_, *drives_.Root(directory.Value().drive), directory.Value().place,
                          *table.Value());
    if (!entries) return entries.Error();
    DirectoryListing listing;
    static_cast<std::vector<DirectoryEntry>&>(listing) = std::move(entries).Value();
    // Moved only now, because ListHostDirectory above still reads the table through this pointer.
    listing.names = std::move(table).Value();
    return listing;
}

// The handle is taken on the directory's canonical path, and must be the very directory the
// resolution reached (the same device and inode), taken again after the handle, so that nothing
// swapped in between is held.
DosStatus DosMachine::HoldDirectory(std::string_view dosPath,
                                    std::optional<FolderIdentity> identity, HeldPath path) {
    const DosResult<HostLocation> location = ResolveDirectory(dosPath);
    if (!location) return location.Error();
    const HostLocation& directory = location.Value();
    const HostResult<std::string> canonical = fs_.RealPath(directory.hostPath);
    if (!canonical.Ok()) return ErrorFromErrno(canonical.error, ErrnoSubject::Directory);
    // Checked on the canonical path, so a symlink within the drive that leads out of its root is
    // refused.
    if (!IsInsideRoot(*drives_.Root(directory.drive), canonical.value))
        return ErrorCode::PathNotFound;
    const HostResult<int> opened = fs_.HoldDirectory(canonical.value);
    if (!opened.Ok()) return ErrorFromErrno(opened.error, ErrnoSubject::Directory);
    HostFd handle(fs_, opened.value);
    const HostResult<HostStat> held = fs_.Fstat(handle.Get());
    if (!held.Ok()) return ErrorFromErrno(held.error, ErrnoSubject::Directory);
    const HostResult<HostStat> named = fs_.Stat(directory.hostPath);
    if (!named.Ok()) return ErrorFromErrno(named.error, ErrnoSubject::Directory);
    const FolderIdentity heldIdentity{held.value.device, held.value.inode};
    if (FolderIdentity{named.value.device, named.value.inode} != heldIdentity ||
        (identity && *identity != heldIdentity))
        return ErrorCode::DeviceIoError;
    const DosResult<std::string> text =
        resolver_.DosDirectoryText(directory.drive, directory.components);
    if (!text) return text.Error();
    std::vector<std::string> dosNames;
    for (std::size_t start = 0; start < text.Value().size();) {
        // Without a further backslash the end is the text's size, so start passes it and the loop
        // stops. At the drive's root the text is empty and there are no names.
        const std::size_t end = std::min(text.Value().find('\\', start), text.Value().size());
        dosNames.push_back(text.Value().substr(start, end - start));
        start = end + 1;
    }
    heldFolders_.push_back({std::string(1, directory.drive) + ":\\" + text.Value(), heldIdentity});
    // The resolver gets the bare descriptor number, and ownership goes to heldDirectories_. All
    // checks that can return an error come before anything is recorded.
    resolver_.Hold(directory, std::move(dosNames), handle.Get(), held.value,
                   path == HeldPath::WhenHandedOn);
    heldDirectories_.push_back(std::move(handle));
    return {};
}

void DosMachine::ReleaseDirectories() {
    // The resolver lets go first, so that it is not left with numbers of descriptors already
    // closed.
    resolver_.ReleaseAll();
    heldDirectories_.clear();
    heldFolders_.clear();
}

void DosMachine::NoteCreated(const std::string& hostPath) {
    const auto [directory, name] = SplitLast(hostPath);
    resolver_.Tables().NoteCreated(directory, name);
}

void DosMachine::NoteRemoved(const std::string& hostPath) {
    const auto [directory, name] = SplitLast(hostPath);
    resolver_.Tables().NoteRemoved(directory, name);
}

void DosMachine::NoteRenamed(const std::string& from, const std::string& to) {
    // Removal comes first, so that a rename onto the same path ends with the name noted as
    // present.
    NoteRemoved(from);
    NoteCreated(to);
}

DosResult<std::uint64_t> DosMachine::FreeBytes(std::string_view dosDirectory) {
    const DosResult<HostLocation> directory = ResolveDirectory(dosDirectory);
    if (!directory) return directory.Error();
    const HostResult<std::uint64_t> free = fs_.FreeBytes(directory.Value().hostPath);
    if (!free.Ok()) return ErrorFromErrno(free.error, ErrnoSubject::Directory);
    return free.value;
}

LocalDateTime DosMachine::Today() { return ToLocalDateTime(fs_.Now()); }
