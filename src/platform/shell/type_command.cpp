// TYPE name: the bytes of a file, up to a Ctrl-Z as DOS stops there.
#include <fcntl.h>

#include <array>

#include "platform/shell/command_handlers.h"
#include "platform/shell/command_processor.h"
#include "platform/shell/processor_messages.h"
#include "platform/shell/unique_fd.h"

namespace {

constexpr char EndOfText = 26;

}  // namespace

void RunType(const CommandCall& call) {
    if (call.arguments.empty()) {
        call.output.WriteLine(MissingParameterMessage);
        return;
    }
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
    UniqueFd fd(::open(location.Value().hostPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) {
        call.output.WriteLine(ProcessorMessage(ErrorCode::PermissionDenied));
        return;
    }
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        const std::string_view bytes(buffer.data(), static_cast<std::size_t>(got));
        const std::size_t end = bytes.find(EndOfText);
        call.output.Write(bytes.substr(0, end));
        if (end != std::string_view::npos) return;
    }
}
