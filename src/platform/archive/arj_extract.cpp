/*
 * Carries one named member from an archive file to a target file. The archive is read into memory,
 * the member is looked up at its root, decoded, and compared with its stored CRC-32. Each failing
 * step ends the path with its own ExtractOutcome, so the target is written only once the whole
 * member has passed.
 */
#include "platform/archive/arj_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/archive/arj_decode.h"
#include "platform/archive/crc32.h"
#include "platform/archive/member_output.h"

namespace arj {
namespace {

// Archives are read whole into memory. Past this size only the start is read: members beyond it
// read as truncated, and a real collection holds no ARJ archive of this size.
constexpr std::size_t MaxArchiveRead = std::size_t{256} << 20;

// Errors in the packed data itself, such as Truncated or BadDistance, all fall to Corrupt.
ExtractOutcome OutcomeOf(DecodeError error) {
    switch (error) {
        case DecodeError::None: return ExtractOutcome::Extracted;
        case DecodeError::UnsupportedMethod: return ExtractOutcome::UnsupportedMethod;
        case DecodeError::TooLarge: return ExtractOutcome::TooLarge;
        default: return ExtractOutcome::Corrupt;
    }
}

// Sole owner of a descriptor: a copy would close the same number twice. A negative one from a
// failed open is held but not closed.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

// False when the file cannot be opened, is not a regular file or fails mid-read; an early end
// still succeeds, with fewer bytes.
bool ReadArchiveFile(const std::filesystem::path& archive, std::vector<std::uint8_t>& bytes) {
    FileDescriptor fd(::open(archive.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    bytes.resize(std::min(static_cast<std::size_t>(info.st_size), MaxArchiveRead));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One read may return less than was asked for, hence the loop.
        ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;  // the file shrank while being read
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return true;
}

}  // namespace

Extraction ExtractMember(const Member& member) {
    Extraction result;
    // Tested before decoding, so that a garbled member is told as Encrypted rather than failing
    // later as Corrupt. With flags 0x05, garbled and continued, Encrypted wins.
    if (member.flags & FlagGarbled) {
        result.outcome = ExtractOutcome::Encrypted;
        return result;
    }
    if (member.flags & (FlagVolume | FlagExtFile)) {
        result.outcome = ExtractOutcome::UnsupportedMethod;
        return result;
    }
    Decoded decoded = DecodeMember(member.method, member.packed, member.originalSize);
    result.outcome = OutcomeOf(decoded.error);
    if (result.outcome != ExtractOutcome::Extracted) return result;
    // Packed data can decode without an error and still give wrong bytes; only this comparison
    // shows it.
    if (Crc32(decoded.bytes) != member.crc) {
        result.outcome = ExtractOutcome::Corrupt;
        return result;
    }
    result.bytes = std::move(decoded.bytes);
    return result;
}

Extraction ExtractFromBytes(std::span<const std::uint8_t> archive, std::string_view memberName) {
    Lookup lookup = FindRootMember(archive, memberName);
    if (lookup.member) return ExtractMember(*lookup.member);
    Extraction result;
    // None here means the walk reached the closing header without a match. Damage met earlier
    // gives Corrupt instead, as the member might lie beyond it.
    switch (lookup.error) {
        case ReadError::None: result.outcome = ExtractOutcome::NoSuchMember; break;
        case ReadError::NotArj: result.outcome = ExtractOutcome::NotAnArchive; break;
        default: result.outcome = ExtractOutcome::Corrupt; break;
    }
    return result;
}

}  // namespace arj

ExtractOutcome ExtractArjMember(const std::filesystem::path& archive, std::string_view memberName,
                                const std::filesystem::path& target) {
    std::vector<std::uint8_t> bytes;
    if (!arj::ReadArchiveFile(archive, bytes)) return ExtractOutcome::NotAnArchive;
    arj::Extraction extraction = arj::ExtractFromBytes(bytes, memberName);
    if (extraction.outcome != ExtractOutcome::Extracted) return extraction.outcome;
    return WriteMemberFile(target, extraction.bytes);
}
