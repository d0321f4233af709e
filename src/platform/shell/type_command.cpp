// TYPE name: the bytes of a file, up to a Ctrl-Z as DOS stops there.
#include <array>

#include "platform/dos/errno_mapping.h"
#include "platform/posix/host_fd.h"
#include "platform/shell/command_handlers.h"
#include "platform/shell/command_processor.h"
#include "platform/shell/processor_messages.h"

namespace {

constexpr char EndOfText = 26;

}  // namespace

// Checks the arguments, then the name, then opens the file and copies it in pieces. Messages go to
// call.output, the same place as the file's bytes.
void RunType(const CommandCall& call) {
    if (call.arguments.empty()) {
        call.output.WriteLine(MissingParameterMessage);
        return;
    }
    // Names the first surplus argument: TYPE A B gives "Too many parameters - B".
    if (call.arguments.size() > 1) {
        call.output.WriteLine("Too many parameters - " + call.arguments[1]);
        return;
    }
    const DosResult<HostLocation> location = call.context.dos.ResolveExisting(call.arguments[0]);
    if (!location) {
        call.output.WriteLine(ProcessorMessage(location.Error()));
        return;
    }
    if (location.Value().device != DosDevice::None) return;  // no device has input to give
    if (location.Value().isDirectory) {
        call.output.WriteLine(ProcessorMessage(ErrorCode::PermissionDenied));
        return;
    }
    HostFileSystem& fs = call.context.dos.Files();
    const HostResult<int> opened = fs.Open(location.Value().place, HostOpenMode::Read);
    if (!opened.Ok()) {
        call.output.WriteLine(ProcessorMessage(ErrorFromErrno(opened.error, ErrnoSubject::File)));
        return;
    }
    // Owns the descriptor from here on, so each return below closes it.
    const HostFd fd(fs, opened.value);
    std::array<std::uint8_t, 65536> buffer;
    for (;;) {
        const HostResult<std::size_t> got = fs.Read(fd.Get(), buffer);
        // Pieces read before the error are already written, and the message follows them.
        if (!got.Ok()) {
            call.output.WriteLine(
                ProcessorMessage(ErrorFromErrno(got.error, ErrnoSubject::Transfer)));
            return;
        }
        // A read of 0 bytes is the end of the file.
        if (got.value == 0) return;
        const std::string_view bytes(reinterpret_cast<const char*>(buffer.data()), got.value);
        const std::size_t end = bytes.find(EndOfText);
        // With "AB", a Ctrl-Z and "CD", end is 2 and only "AB" is written. Without a Ctrl-Z end is
        // npos, so the whole piece goes out and reading goes on.
        call.output.Write(bytes.substr(0, end));
        if (end != std::string_view::npos) return;
    }
}
