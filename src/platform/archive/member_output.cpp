#include "platform/archive/member_output.h"

#include "platform/posix/pending_file.h"
#include "platform/posix/write_all.h"

ExtractOutcome WriteMemberFile(HostFileSystem& fs, const HostPlace& target,
                               std::span<const std::uint8_t> bytes) {
    PendingFile file(fs, target.Parent());
    if (file.Error() != 0 || WriteAll(fs, file.Fd(), bytes) != 0) {
        return ExtractOutcome::WriteFailed;
    }
    return file.Commit(target) == 0 ? ExtractOutcome::Extracted
                                             : ExtractOutcome::WriteFailed;
}
