#include "platform/archive/member_output.h"

#include "platform/posix/pending_file.h"
#include "platform/posix/write_all.h"

ExtractOutcome WriteMemberFile(HostFileSystem& fs, const std::filesystem::path& target,
                               std::span<const std::uint8_t> bytes) {
    const std::filesystem::path directory = target.parent_path();
    PendingFile file(fs, directory.empty() ? "." : directory.string());
    if (file.Error() != 0 || WriteAll(fs, file.Fd(), bytes) != 0) {
        return ExtractOutcome::WriteFailed;
    }
    return file.Commit(target.string()) == 0 ? ExtractOutcome::Extracted
                                             : ExtractOutcome::WriteFailed;
}
