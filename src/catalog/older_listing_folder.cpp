#include "catalog/older_listing_folder.h"

#include <cerrno>

#include "platform/dos/errno_mapping.h"
#include "runtime/dos_services.h"
#include "runtime/error_dispatch.h"

namespace {

constexpr std::string_view Operation = "cannot keep the older listing in";

[[noreturn]] void Refuse(const std::string& dosFolder, const std::string& hostPath,
                         const std::string& cause) {
    RaiseFailure({ErrorCode::PathFileAccessError, "MkDir", dosFolder, std::string(Operation),
                  {0, hostPath}, cause});
}

[[noreturn]] void HostFailed(const std::string& dosFolder, const std::string& hostPath,
                             int error) {
    RaiseFailure({ErrorFromErrno(error, ErrnoSubject::Directory), "MkDir", dosFolder,
                  std::string(Operation), {error, hostPath}, {}});
}

// What holds the folder's name in the target, never followed.
HostStat FolderEntry(const std::string& dosFolder, const HostLocation& location) {
    const HostResult<HostStat> entry = TheDos().Files().Lstat(location.place);
    if (!entry.Ok()) HostFailed(dosFolder, location.hostPath, entry.error);
    if (entry.value.isSymlink || !entry.value.isDirectory)
        Refuse(dosFolder, location.hostPath, "not a directory");
    return entry.value;
}

}  // namespace

void HoldOlderListingFolder(const std::string& dosFolder) {
    DosMachine& dos = TheDos();
    const DosResult<HostLocation> resolved = dos.ResolveForCreate(dosFolder);
    // A symlink that leads out of the drive is refused by the resolver itself.
    if (!resolved && resolved.Error() == ErrorCode::PathFileAccessError)
        Refuse(dosFolder, {}, "not a directory");
    if (!resolved) RaiseError(resolved.Error(), "MkDir");
    const HostLocation& location = resolved.Value();
    if (location.device != DosDevice::None) Refuse(dosFolder, location.hostPath, "a device");
    // Made in the held target by name: a symlink put there meanwhile is not followed (EEXIST).
    if (!location.exists) {
        if (const int error = dos.Files().MakeDirectory(location.place))
            HostFailed(dosFolder, location.hostPath, error);
    }
    FolderEntry(dosFolder, location);
    if (const DosStatus held = dos.HoldDirectory(dosFolder); !held)
        RaiseError(held.Error(), "MkDir");
    // Holding goes by the path: what it holds must be the directory that bears the name in the
    // target now, not one a symlink swapped in between led to.
    const HostStat entry = FolderEntry(dosFolder, location);
    const DosMachine::FolderIdentity& identity = dos.HeldFolders().back().identity;
    if (entry.device != identity.device || entry.inode != identity.inode)
        Refuse(dosFolder, location.hostPath, "replaced while it was held");
}
