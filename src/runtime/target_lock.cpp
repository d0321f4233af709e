#include "runtime/target_lock.h"

#include <cerrno>
#include <optional>
#include <string>

#include "runtime/dos_services.h"
#include "runtime/error_dispatch.h"
#include "runtime/host_lookups.h"
#include "runtime/run_state.h"

DirectoryLock LockTargetDirectory() {
    const std::optional<std::string> target = HostPathOf(RunState.TargetPath);
    if (!target) return {};
    DirectoryLock lock(TheDos().Files(), *target);
    if (lock.Error() == EWOULDBLOCK) {
        ArmHandler(Handler::DiskError);
        RaiseFailure({ErrorCode::PermissionDenied, "Lock", RunState.TargetPath, "cannot lock",
                      {0, *target}, "is in use by another run"});
    }
    return lock;
}
