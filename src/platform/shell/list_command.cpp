// LIST name: the text file in the full-screen viewer. The viewer draws on the screen whatever
// the output redirection says, as a DOS viewer writes to video memory.
#include <array>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/dos/errno_mapping.h"
#include "platform/posix/host_fd.h"
#include "platform/shell/command_handlers.h"
#include "platform/shell/command_processor.h"
#include "platform/shell/processor_messages.h"
#include "platform/shell/text_viewer.h"

namespace {

// More than anyone pages through; the rest of a larger file is not shown.
constexpr std::size_t LargestShown = 64u << 20;

// The file's text, as much as is shown, or the message for why there is none.
std::optional<std::string_view> ReadShownText(HostFileSystem& fs, const HostLocation& location,
                                              std::string& text) {
    if (location.isDirectory) return ProcessorMessage(ErrorCode::PermissionDenied);
    const HostResult<int> opened = fs.Open(location.place, HostOpenMode::Read);
    if (!opened.Ok()) return ProcessorMessage(ErrorFromErrno(opened.error, ErrnoSubject::File));
    const HostFd fd(fs, opened.value);
    std::array<std::uint8_t, 65536> buffer;
    while (text.size() < LargestShown) {
        const HostResult<std::size_t> got = fs.Read(fd.Get(), buffer);
        if (!got.Ok()) return ProcessorMessage(ErrorFromErrno(got.error, ErrnoSubject::Transfer));
        if (got.value == 0) break;
        text.append(reinterpret_cast<const char*>(buffer.data()), got.value);
    }
    return std::nullopt;
}

}  // namespace

void RunList(const CommandCall& call) {
    if (call.arguments.empty()) {
        call.output.WriteLine(MissingParameterMessage);
        return;
    }
    const DosResult<HostLocation> location = call.context.dos.ResolveExisting(call.arguments[0]);
    if (!location) {
        call.output.WriteLine(ProcessorMessage(location.Error()));
        return;
    }
    std::string text;
    if (location.Value().device == DosDevice::None) {
        const std::optional<std::string_view> refusal =
            ReadShownText(call.context.dos.Files(), location.Value(), text);
        if (refusal) {
            call.output.WriteLine(*refusal);
            return;
        }
    }
    ViewText(call.context.output.Screen(), UpperAscii(call.arguments[0]), text);
}
