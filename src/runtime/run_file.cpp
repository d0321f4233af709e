#include "runtime/run_file.h"

#include <cerrno>

#include "platform/dos/errno_mapping.h"
#include "runtime/dos_services.h"
#include "runtime/error_dispatch.h"

RunFile::~RunFile() { static_cast<void>(Remove()); }

void RunFile::Expect(const std::string& hostPath) {
    file_ = Identity{hostPath, false, 0, 0};
    onSignal_.Watch(hostPath);
}

void RunFile::Made(const std::string& hostPath, std::uint64_t device, std::uint64_t inode) {
    file_ = Identity{hostPath, true, device, inode};
    onSignal_.Watch(hostPath, device, inode);
}

bool RunFile::IsIt(const HostStat& file) const {
    return Known() && file.device == file_->device && file.inode == file_->inode;
}

int RunFile::Remove() {
    if (!file_) return 0;
    HostFileSystem& files = TheDos().Files();
    const HostResult<HostStat> found = files.Lstat(file_->hostPath);
    int error = 0;
    if (!found.Ok()) {
        error = found.error == ENOENT ? 0 : found.error;
    } else if (file_->identified ? IsIt(found.value) : found.value.isRegular) {
        error = files.Unlink(file_->hostPath);
        if (error == 0) TheDos().NoteRemoved(file_->hostPath);
    }
    if (error != 0) return error;
    onSignal_.Unwatch();
    file_.reset();
    return 0;
}

void RunFile::Delete() {
    if (const int error = Remove(); error != 0)
        RaiseError(ErrorFromErrno(error, ErrnoSubject::File), "Kill");
}
