/*
 * Follows one file from expected to made to removed, keeping what is known of it both in file_ and
 * in the signal watch. Expect and Made fill the two together, and Remove clears them together once
 * nothing is left to do. Delete raises the error Remove returns, while the destructor drops it.
 */
#include "runtime/run_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/dos/errno_mapping.h"
#include "runtime/dos_services.h"
#include "runtime/error_dispatch.h"

bool RunningUsersFile(const HostStat& file) {
    return file.isRegular && file.owner == static_cast<std::uint32_t>(::geteuid());
}

RunFile::~RunFile() { static_cast<void>(Remove()); }

void RunFile::Expect(const HostPlace& place) {
    // The zeros match nothing: IsIt asks Known first, which is false until Made.
    file_ = Identity{place, false, 0, 0};
    onSignal_.Watch(place);
}

void RunFile::Made(const HostPlace& place, std::uint64_t device, std::uint64_t inode) {
    file_ = Identity{place, true, device, inode};
    onSignal_.Watch(place, device, inode);
}

bool RunFile::IsIt(const HostStat& file) const {
    return Known() && file.device == file_->device && file.inode == file_->inode;
}

bool RunFile::SeenOpen(const HostStat& opened) {
    if (!IsIt(opened)) return false;
    file_->seen = true;
    return true;
}

int RunFile::Remove() {
    if (!file_) return 0;
    HostFileSystem& files = TheDos().Files();
    int error = 0;
    if (file_->seen) {
        // Gone already is as good as removed, as when a look finds nothing.
        error = files.Unlink(file_->place);
        if (error == 0) TheDos().NoteRemoved(file_->place.path);
        if (error == ENOENT) error = 0;
    } else if (const HostResult<HostStat> found = files.Lstat(file_->place); !found.Ok()) {
        error = found.error == ENOENT ? 0 : found.error;
    } else if (file_->identified ? IsIt(found.value) : found.value.isRegular) {
        error = files.Unlink(file_->place);
        if (error == 0) TheDos().NoteRemoved(file_->place.path);
    }
    // After a failure the identity and the watch stay, so the destructor tries again.
    if (error != 0) return error;
    onSignal_.Unwatch();
    file_.reset();
    return 0;
}

void RunFile::Delete() {
    if (const int error = Remove(); error != 0)
        RaiseError(ErrorFromErrno(error, ErrnoSubject::File), "Kill");
}
