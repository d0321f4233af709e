// MOVE [/Y] from to: a file renamed, replacing the target. Where a rename cannot cross (another
// drive on another file system) the file is copied to a temporary name beside the target,
// renamed over it and only then deleted, so that no half-copied target is ever left.
#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/shell/command_handlers.h"
#include "platform/shell/command_processor.h"
#include "platform/shell/processor_messages.h"
#include "platform/shell/unique_fd.h"

namespace {

std::string_view ErrnoMessage(int error) {
    if (error == ENOSPC || error == EDQUOT) return ProcessorMessage(ErrorCode::DiskFull);
    if (error == ENOENT) return ProcessorMessage(ErrorCode::FileNotFound);
    return ProcessorMessage(ErrorCode::PermissionDenied);
}

int CopyBytes(int from, int to) {
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        if (const int error = WriteAll(to, buffer.data(), static_cast<std::size_t>(got))) {
            return error;
        }
    }
}

// The copy under a temporary name in the target's directory, with the source's permissions and
// times, complete on disk before it takes the target's name. The errno of a failure, or 0.
int CopyIntoPlace(const std::string& source, const std::string& target) {
    UniqueFd input(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!input.Valid()) return errno;
    struct stat info {};
    if (::fstat(input.Get(), &info) != 0) return errno;

    const std::size_t slash = target.rfind('/');
    std::string temporary = target.substr(0, slash + 1) + ".tavorin-move-XXXXXX";
    UniqueFd output(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!output.Valid()) return errno;
    int error = CopyBytes(input.Get(), output.Get());
    if (error == 0 && ::fchmod(output.Get(), info.st_mode & 07777) != 0) error = errno;
    const std::array<timespec, 2> times{info.st_atim, info.st_mtim};
    if (error == 0 && ::futimens(output.Get(), times.data()) != 0) error = errno;
    if (error == 0 && ::fsync(output.Get()) != 0) error = errno;
    if (error == 0) error = output.Reset();
    if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    return error;
}

int MoveFile(const std::string& source, const std::string& target) {
    if (std::rename(source.c_str(), target.c_str()) == 0) return 0;
    if (errno != EXDEV) return errno;
    if (const int error = CopyIntoPlace(source, target)) return error;
    // The target is complete; a source that cannot be deleted stays as a copy.
    return ::unlink(source.c_str()) == 0 ? 0 : errno;
}

struct MoveNames {
    std::string from;
    std::string to;
};

// The two names, or the message to print instead.
std::optional<MoveNames> ParseMoveArguments(std::span<const std::string> arguments,
                                            CommandOutput& output) {
    std::vector<std::string> names;
    for (const std::string& word : arguments) {
        if (word.front() == '/') {
            const std::string option = UpperAscii(word);
            if (option != "/Y" && option != "/-Y") {
                output.WriteLine("Invalid switch - " + word);
                return std::nullopt;
            }
            continue;  // there is no prompt to answer: the target is always replaced
        }
        names.push_back(word);
    }
    if (names.size() < 2) {
        output.WriteLine(MissingParameterMessage);
        return std::nullopt;
    }
    if (names.size() > 2) {
        output.WriteLine("Too many parameters - " + names[2]);
        return std::nullopt;
    }
    return MoveNames{names[0], names[1]};
}

}  // namespace

void RunMove(const CommandCall& call) {
    const std::optional<MoveNames> names = ParseMoveArguments(call.arguments, call.output);
    if (!names) return;
    DosMachine& dos = call.context.dos;
    const DosResult<HostLocation> source = dos.ResolveExisting(names->from);
    if (!source) {
        call.output.WriteLine(ProcessorMessage(source.Error()));
        return;
    }
    const DosResult<HostLocation> target = dos.ResolveForCreate(names->to);
    if (!target) {
        call.output.WriteLine(ProcessorMessage(target.Error()));
        return;
    }
    if (source.Value().device != DosDevice::None || source.Value().isDirectory ||
        target.Value().device != DosDevice::None) {
        call.output.WriteLine(ProcessorMessage(ErrorCode::PermissionDenied));
        return;
    }
    std::string targetPath = target.Value().hostPath;
    if (target.Value().isDirectory) targetPath += "/" + source.Value().components.back();

    const int error = targetPath == source.Value().hostPath
                          ? 0
                          : MoveFile(source.Value().hostPath, targetPath);
    if (error != 0) {
        call.output.WriteLine(ErrnoMessage(error));
        return;
    }
    call.output.WriteLine(names->from + " => " + names->to + " [ok]");
}
