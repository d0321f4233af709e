#include "platform/archive/member_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

ExtractOutcome WriteMemberFile(const std::filesystem::path& target,
                               std::span<const std::uint8_t> bytes) {
    std::string temp = (target.parent_path() / ".tavorin-XXXXXX").string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return ExtractOutcome::WriteFailed;
    // mkstemp makes the file private; give it the mode an ordinary create would have.
    mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = WriteAll(fd, bytes) && ::fchmod(fd, 0666 & ~mask) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return ExtractOutcome::WriteFailed;
    }
    return ExtractOutcome::Extracted;
}
