#include "platform/archive/member_output.h"

#include <cerrno>
#include <optional>

#include "platform/posix/host_fd.h"
#include "platform/posix/pending_file.h"
#include "platform/posix/write_all.h"

namespace {

// A file the catalogue makes for itself (marked) is made under its name at once, carrying the
// mark from its making: a file made unnamed and linked costs three host calls more, and the
// name's slower link. Nothing else reads the name before the catalogue does, a run the disk
// fails removes it at once, and one that ends before it could (SIGKILL) leaves it marked, for the
// next run to tell from the user's. A name that is taken is replaced whole, as any member file.
// Nothing when the name is taken. Pre: details->mark.
std::optional<ExtractOutcome> WriteRunFile(HostFileSystem& fs, const HostPlace& target,
                            std::span<const std::uint8_t> bytes, ExtractDetails& details) {
    HostResult<HostStat> made{};
    const HostResult<int> created =
        fs.OpenWithStat(target, HostOpenMode::CreateExclusiveSticky, made);
    if (created.error == EEXIST) return std::nullopt;
    if (!created.Ok()) return ExtractOutcome::WriteFailed;
    HostFd file(fs, created.value);
    const bool whole =
        made.Ok() &&
        ((made.value.permissions & RunFileMark) != 0 ||
         fs.SetPermissions(file.Get(), (made.value.permissions & 0777) | RunFileMark) == 0) &&
        WriteAll(fs, file.Get(), bytes) == 0 && file.Close() == 0;
    if (!whole) {
        // Only the file made here goes; anything put in its place meanwhile stays.
        const HostResult<HostStat> own = made.Ok() || !file.Valid() ? made : fs.Fstat(file.Get());
        file.Close();
        const HostResult<HostStat> named = fs.Lstat(target);
        if (own.Ok() && named.Ok() && named.value.device == own.value.device &&
            named.value.inode == own.value.inode)
            fs.Unlink(target);
        return ExtractOutcome::WriteFailed;
    }
    details.device = made.value.device;
    details.inode = made.value.inode;
    return ExtractOutcome::Extracted;
}

}  // namespace

ExtractOutcome WriteMemberFile(HostFileSystem& fs, const HostPlace& target,
                               std::span<const std::uint8_t> bytes, ExtractDetails* details) {
    if (details != nullptr && details->mark) {
        if (const std::optional<ExtractOutcome> outcome = WriteRunFile(fs, target, bytes, *details))
            return *outcome;
    }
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
