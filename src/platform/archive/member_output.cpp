#include "platform/archive/member_output.h"

#include "platform/posix/pending_file.h"
#include "platform/posix/write_all.h"

ExtractOutcome WriteMemberFile(HostFileSystem& fs, const HostPlace& target,
                               std::span<const std::uint8_t> bytes, ExtractDetails* details) {
    PendingFile file(fs, target.Parent());
    if (file.Error() != 0 || WriteAll(fs, file.Fd(), bytes) != 0) {
        return ExtractOutcome::WriteFailed;
    }
    // The file is known by what it is before it has a name that anyone else could take.
    if (details != nullptr) {
        const HostResult<HostStat> made = fs.Fstat(file.Fd());
        if (!made.Ok()) return ExtractOutcome::WriteFailed;
        details->device = made.value.device;
        details->inode = made.value.inode;
        if (details->mark &&
            fs.SetPermissions(file.Fd(), (made.value.permissions & 0777) | RunFileMark) != 0)
            return ExtractOutcome::WriteFailed;
    }
    return file.Commit(target) == 0 ? ExtractOutcome::Extracted
                                             : ExtractOutcome::WriteFailed;
}
