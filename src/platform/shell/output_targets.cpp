#include "platform/shell/output_targets.h"

#include <fcntl.h>

#include "platform/shell/command_processor.h"
#include "platform/shell/printer_device.h"
#include "platform/shell/processor_messages.h"

namespace {

// New files get the usual permissions, narrowed by the umask.
constexpr mode_t NewFileMode = 0666;

std::unique_ptr<CommandOutput> OpenDevice(DosDevice device, ShellContext& context) {
    switch (device) {
        case DosDevice::Con: return std::make_unique<ConsoleOutput>(context.output);
        case DosDevice::Prn:
        case DosDevice::Lpt1:
        case DosDevice::Lpt2:
        case DosDevice::Lpt3:
            return std::make_unique<PrinterOutput>(PrinterCommand(context.environment),
                                                   context.output);
        default:
            // No serial port is attached: the bytes go nowhere, as to NUL.
            return std::make_unique<NullOutput>();
    }
}

void PrintCreationError(ShellContext& context) {
    context.output.WriteOutput(std::string(FileCreationErrorMessage) + "\r\n");
}

}  // namespace

void ConsoleOutput::Write(std::string_view bytes) { console_.WriteOutput(bytes); }

void FileOutput::Write(std::string_view bytes) {
    if (fd_.Valid() && WriteAll(fd_.Get(), bytes.data(), bytes.size()) != 0) fd_.Reset();
}

std::unique_ptr<CommandOutput> OpenOutputTarget(const OutputRedirection& redirection,
                                                ShellContext& context) {
    if (redirection.target.empty()) {
        PrintCreationError(context);
        return nullptr;
    }
    const DosResult<HostLocation> location = context.dos.ResolveForCreate(redirection.target);
    if (!location) {
        PrintCreationError(context);
        return nullptr;
    }
    if (location.Value().device != DosDevice::None) {
        if (location.Value().device == DosDevice::Nul) return std::make_unique<NullOutput>();
        return OpenDevice(location.Value().device, context);
    }
    if (location.Value().isDirectory) {
        PrintCreationError(context);
        return nullptr;
    }
    // An entry of that name is reused; otherwise the file is made under the name as typed.
    int flags = O_WRONLY | O_CLOEXEC | O_CREAT;
    flags |= redirection.append ? O_APPEND : O_TRUNC;
    if (!location.Value().exists) flags |= O_EXCL;
    UniqueFd fd(::open(location.Value().hostPath.c_str(), flags, NewFileMode));
    if (!fd.Valid()) {
        PrintCreationError(context);
        return nullptr;
    }
    return std::make_unique<FileOutput>(std::move(fd));
}
