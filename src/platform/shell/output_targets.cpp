/*
 * Picks where a command's bytes go and keeps write errors for whoever asks later. OpenOutputTarget
 * resolves the redirection's name and returns a null, console, printer or file output, or notes
 * the failure in the context, prints one fixed message and returns nullptr. FileOutput does not
 * report an error at the write: it keeps the first one as an ErrorCode, which FailureMessage turns
 * into text. Closing can fail too, so Close has to come before that question if its error is to
 * count.
 */
#include "platform/shell/output_targets.h"

#include "platform/dos/errno_mapping.h"
#include "platform/posix/write_all.h"
#include "platform/shell/command_processor.h"
#include "platform/shell/printer_device.h"
#include "platform/shell/processor_messages.h"

namespace {

std::unique_ptr<CommandOutput> OpenDevice(DosDevice device, ShellContext& context) {
    switch (device) {
        case DosDevice::Con: return std::make_unique<ConsoleOutput>(context.output);
        case DosDevice::Prn:
        // The port number is not passed on: LPT1 to LPT3 run the same printer command as PRN.
        case DosDevice::Lpt1:
        case DosDevice::Lpt2:
        case DosDevice::Lpt3:
            return std::make_unique<PrinterOutput>(PrinterCommand(context.environment),
                                                   context.output, context.dos.Files());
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
    // The descriptor is closed after a failed write, so this test also keeps later writes off it.
    if (failure_ != ErrorCode::None || bytes.empty()) return;
    if (const int error = WriteAll(fs_, fd_.Get(), bytes)) {
        Fail(error);
        fd_.Close();
    }
}

void FileOutput::Close() {
    if (const int error = fd_.Close()) Fail(error);
}

void FileOutput::Fail(int error) {
    // The first error wins: a close that fails after a failed write does not replace the write's
    // error.
    if (failure_ == ErrorCode::None) failure_ = ErrorFromErrno(error, ErrnoSubject::Transfer);
}

std::optional<std::string> FileOutput::FailureMessage() const {
    if (failure_ == ErrorCode::None) return std::nullopt;
    return DriveFailureMessage(failure_, "writing", drive_);
}

std::unique_ptr<CommandOutput> OpenOutputTarget(const OutputRedirection& redirection,
                                                ShellContext& context) {
    // An output that cannot be made is a failure of the command, whatever the reason: what it
    // writes would be lost.
    if (redirection.target.empty()) {
        NoteHostFailure(context, ErrorCode::BadFileName);
        PrintCreationError(context);
        return nullptr;
    }
    const DosResult<HostLocation> location = context.dos.ResolveForCreate(redirection.target);
    if (!location) {
        NoteHostFailure(context, location.Error());
        PrintCreationError(context);
        return nullptr;
    }
    // Devices are settled before the directory and open steps below, which are for names on a
    // drive.
    if (location.Value().device != DosDevice::None) {
        if (location.Value().device == DosDevice::Nul) return std::make_unique<NullOutput>();
        return OpenDevice(location.Value().device, context);
    }
    if (location.Value().isDirectory) {
        NoteHostFailure(context, ErrorCode::PathFileAccessError);
        PrintCreationError(context);
        return nullptr;
    }
    // An entry of that name is reused; otherwise the file is made under the name as typed, and
    // only if nothing took that name meanwhile.
    const HostOpenMode mode = !location.Value().exists ? HostOpenMode::CreateExclusive
                              : redirection.append     ? HostOpenMode::Append
                                                       : HostOpenMode::WriteTruncate;
    // A missing file gets CreateExclusive for ">>" as well, as there is nothing to append to yet.
    HostFileSystem& fs = context.dos.Files();
    const HostResult<int> fd = fs.Open(location.Value().place, mode);
    if (!fd.Ok()) {
        // The console shows the same message for each cause; the exact error is kept only in the
        // context.
        NoteHostFailure(context, HostError(fd.error, ErrnoSubject::File, location.Value().hostPath));
        PrintCreationError(context);
        return nullptr;
    }
    // Noted only once the open has succeeded, and only for a file that this call made.
    if (mode == HostOpenMode::CreateExclusive) context.dos.NoteCreated(location.Value().hostPath);
    // The HostFd passes to the output, which also keeps a reference to fs, so fs must outlive it.
    return std::make_unique<FileOutput>(fs, HostFd(fs, fd.value), location.Value().drive);
}
