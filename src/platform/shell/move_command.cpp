// MOVE [/Y] from to: a file renamed, replacing the target. Where a rename cannot cross (another
// drive on another file system) the file is copied into a new file beside the target that takes
// the target's name only when complete, and only then deleted, so that no half-copied target
// (nor a temporary file) is ever left.
#include <array>
#include <cerrno>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/dos/errno_mapping.h"
#include "platform/posix/host_fd.h"
#include "platform/posix/pending_file.h"
#include "platform/posix/write_all.h"
#include "platform/shell/command_handlers.h"
#include "platform/shell/command_processor.h"
#include "platform/shell/processor_messages.h"

namespace {

std::string_view ErrnoMessage(int error) {
    return ProcessorMessage(ErrorFromErrno(error, ErrnoSubject::File));
}

int CopyBytes(HostFileSystem& fs, int from, int to) {
    std::array<std::uint8_t, 65536> buffer;
    for (;;) {
        const HostResult<std::size_t> got = fs.Read(from, buffer);
        if (!got.Ok()) return got.error;
        if (got.value == 0) return 0;
        if (const int error = WriteAll(fs, to, std::span(buffer).first(got.value))) return error;
    }
}

// The copy, with the source's permissions and times, complete on disk before it takes the
// target's name. The errno of a failure, or 0.
int CopyIntoPlace(HostFileSystem& fs, const HostPlace& source, const HostPlace& target) {
    const HostResult<int> opened = fs.Open(source, HostOpenMode::Read);
    if (!opened.Ok()) return opened.error;
    const HostFd input(fs, opened.value);
    const HostResult<HostStat> info = fs.Fstat(input.Get());
    if (!info.Ok()) return info.error;

    PendingFile output(fs, target.Parent());
    if (output.Error() != 0) return output.Error();
    int error = CopyBytes(fs, input.Get(), output.Fd());
    if (error == 0) error = fs.SetPermissions(output.Fd(), info.value.permissions);
    if (error == 0) error = fs.SetTimes(output.Fd(), info.value);
    if (error == 0) error = fs.Sync(output.Fd());
    if (error == 0) error = output.Commit(target);
    return error;
}

int MoveFile(HostFileSystem& fs, const HostPlace& source, const HostPlace& target) {
    if (const int error = CheckReplaceable(fs, target)) return error;
    const int renamed = fs.Rename(source, target);
    if (renamed != EXDEV) return renamed;
    if (const int error = CopyIntoPlace(fs, source, target)) return error;
    // The target is complete; a source that cannot be deleted stays as a copy.
    return fs.Unlink(source);
}

// Into a directory under the file's own name. The directory is held open (the run's own already
// are), and the rename is made in what is held, so that a symlink put in the directory's place
// meanwhile is not followed out of it.
int MoveIntoDirectory(HostFileSystem& fs, const HostPlace& source, const HostPlace& directory,
                      const std::string& name) {
    HostFd opened;
    HostPlace into = directory;
    if (!directory.IsHeldDirectory()) {
        const HostResult<int> fd = fs.OpenDirectory(directory.path);
        if (!fd.Ok()) return fd.error;
        opened = HostFd(fs, fd.value);
        into = HostPlace(opened.Get(), directory.path, ".");
    }
    const HostPlace target = into.Inside(name);
    if (const int error = CheckReplaceable(fs, target)) return error;
    const int renamed = directory.IsHeldDirectory() ? fs.Rename(source, target)
                                         : fs.RenameInto(source, opened.Get(), name);
    if (renamed != EXDEV) return renamed;
    if (const int error = CopyIntoPlace(fs, source, target)) return error;
    return fs.Unlink(source);
}

// A symlink named as the destination is never moved into nor replaced: what it leads to may be
// any directory, another user's file outside the target among them. It is refused as a file the
// processor would create in a symlink's place is (ELOOP). The errno, or 0 when it is no symlink.
int RefuseSymlink(HostFileSystem& fs, const HostLocation& target) {
    if (!target.exists) return 0;
    const HostResult<HostStat> entry = fs.Lstat(target.place);
    if (!entry.Ok()) return entry.error;
    return entry.value.isSymlink ? ELOOP : 0;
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
    HostFileSystem& fs = dos.Files();
    const std::string& sourcePath = source.Value().hostPath;
    const std::string& targetPath = target.Value().hostPath;
    int error = targetPath == sourcePath ? 0 : RefuseSymlink(fs, target.Value());
    if (error == 0 && target.Value().isDirectory)
        error = MoveIntoDirectory(fs, source.Value().place, target.Value().place,
                                  source.Value().components.back());
    else if (error == 0 && targetPath != sourcePath)
        error = MoveFile(fs, source.Value().place, target.Value().place);
    if (error != 0) {
        call.output.WriteLine(ErrnoMessage(error));
        return;
    }
    // A symlink moved is left for the directories' next read to show.
    if (targetPath != source.Value().hostPath) {
        const HostResult<HostStat> moved = dos.Files().Lstat(target.Value().place);
        if (moved.Ok() && !moved.value.isSymlink)
            dos.NoteRenamed(source.Value().hostPath, targetPath);
    }
    call.output.WriteLine(names->from + " => " + names->to + " [ok]");
}
