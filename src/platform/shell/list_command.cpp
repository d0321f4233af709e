// LIST name: the text file in the full-screen viewer. The viewer draws on the screen whatever
// the output redirection says, as a DOS viewer writes to video memory.
#include <fcntl.h>

#include <array>

#include "platform/ascii_case.h"
#include "platform/shell/command_handlers.h"
#include "platform/shell/command_processor.h"
#include "platform/shell/processor_messages.h"
#include "platform/shell/text_viewer.h"
#include "platform/shell/unique_fd.h"

namespace {

// More than anyone pages through; the rest of a larger file is not shown.
constexpr std::size_t LargestShown = 64u << 20;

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
        UniqueFd fd(::open(location.Value().hostPath.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.Valid() || location.Value().isDirectory) {
            call.output.WriteLine(ProcessorMessage(ErrorCode::PermissionDenied));
            return;
        }
        std::array<char, 65536> buffer;
        while (text.size() < LargestShown) {
            const ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            text.append(buffer.data(), static_cast<std::size_t>(got));
        }
    }
    ViewText(call.context.output.Screen(), UpperAscii(call.arguments[0]), text);
}
