#include "runtime/target_lock.h"

#include <cerrno>
#include <optional>
#include <string>

#include "platform/dos/errno_mapping.h"
#include "runtime/dos_services.h"
#include "runtime/error_dispatch.h"
#include "runtime/host_lookups.h"
#include "runtime/run_state.h"

namespace {

// A file system without locks, or a target this user may write to but not read, has no lock to
// give: the run goes on without one, as it must on such a target.
bool NoLockHere(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == EACCES ||
           error == EPERM;
}

}  // namespace

DirectoryLock LockTargetDirectory() {
    const std::optional<std::string> target = HostPathOf(RunState.TargetPath);
    if (!target) return {};
    DirectoryLock lock(TheDos().Files(), *target);
    if (lock.Error() == EWOULDBLOCK) {
        ArmHandler(Handler::DiskError);
        RaiseFailure({ErrorCode::PermissionDenied, "Lock", RunState.TargetPath, "cannot lock",
                      {0, *target}, "is in use by another run"});
    }
    // Any other failure (a read error, no descriptor left) is no answer to whether another run
    // holds the target: the run ends rather than go on unguarded.
    if (lock.Error() != 0 && !NoLockHere(lock.Error())) {
        ArmHandler(Handler::DiskError);
        RaiseError(ErrorFromErrno(lock.Error(), ErrnoSubject::Directory), "Lock");
    }
    return lock;
}
