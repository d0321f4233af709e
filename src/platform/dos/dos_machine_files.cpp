// The files-by-number half of the DOS services.
#include <cerrno>
#include <memory>

#include "platform/dos/dos_machine.h"
#include "platform/dos/errno_mapping.h"

DosStatus DosMachine::OpenNumbered(int number, std::string_view dosPath, bool forOutput) {
    if (const DosStatus free = files_.CheckFree(number); !free) return free;
    const DosResult<HostLocation> location =
        forOutput ? ResolveForCreate(dosPath) : ResolveExisting(dosPath);
    if (!location) return location.Failure();
    const HostLocation& target = location.Value();
    if (target.device == DosDevice::Nul) {
        files_.Attach(number,
                      std::make_unique<DosFile>(fs_, HostFd(fs_, -1), DosFile::Kind::NullDevice));
        return {};
    }
    // The console, printer and serial devices are reached through the command processor only.
    if (target.device != DosDevice::None) return ErrorCode::DeviceUnavailable;
    if (target.isDirectory) return ErrorCode::PathFileAccessError;

    // A new name is created exclusively, so that nothing planted meanwhile is followed. The files
    // read by number are the run's own (DIR's output, a description), so a symlink in the place
    // of one is someone else's, and its target is not read as if it were the file.
    const HostOpenMode mode = !forOutput      ? HostOpenMode::ReadOwn
                              : target.exists ? HostOpenMode::WriteTruncate
                                              : HostOpenMode::CreateExclusive;
    HostResult<HostStat> opened{};
    const HostResult<int> fd =
        forOutput ? fs_.Open(target.place, mode) : fs_.OpenWithStat(target.place, mode, opened);
    if (!fd.Ok()) {
        // A refused creation is the directory's doing.
        const bool creating = mode == HostOpenMode::CreateExclusive;
        return HostError(fd.error,
                         creating && fd.error != EEXIST ? ErrnoSubject::Directory
                                                        : ErrnoSubject::File,
                         target.hostPath);
    }
    if (!forOutput && !opened.Ok()) {
        HostFd(fs_, fd.value).Close();
        return HostError(opened.error, ErrnoSubject::Transfer, target.hostPath);
    }
    if (mode == HostOpenMode::CreateExclusive) NoteCreated(target.hostPath);
    auto file = std::make_unique<DosFile>(fs_, HostFd(fs_, fd.value),
                                          forOutput ? DosFile::Kind::Output : DosFile::Kind::Input,
                                          target.hostPath);
    // Which file was opened, and whose, is asked right after the open, and the open has looked.
    if (!forOutput) file->KeepOpenedStat(opened.value);
    files_.Attach(number, std::move(file));
    return {};
}

DosStatus DosMachine::CreateWhole(int number, std::string_view dosPath) {
    if (const DosStatus free = files_.CheckFree(number); !free) return free;
    const DosResult<HostLocation> location = ResolveForCreate(dosPath);
    if (!location) return location.Error();
    const HostLocation& target = location.Value();
    if (target.device != DosDevice::None) return ErrorCode::DeviceUnavailable;
    if (target.isDirectory) return ErrorCode::PathFileAccessError;
    auto pending = std::make_unique<PendingFile>(fs_, target.place.Parent());
    if (pending->Error() != 0)
        return HostError(pending->Error(), ErrnoSubject::Directory, target.hostPath);
    files_.Attach(number,
                  std::make_unique<DosFile>(fs_, std::move(pending), target.place, target.hostPath));
    return {};
}

DosResult<HostStat> DosMachine::OpenFileStat(int number) {
    const DosResult<DosFile*> file = OpenFile(number);
    if (!file) return file.Error();
    const HostResult<HostStat> stat = file.Value()->Stat();
    if (!stat.Ok()) return ErrorFromErrno(stat.error, ErrnoSubject::Transfer);
    return stat.value;
}

DosStatus DosMachine::OpenForInput(int number, std::string_view dosPath) {
    return OpenNumbered(number, dosPath, false);
}

DosStatus DosMachine::CreateForOutput(int number, std::string_view dosPath) {
    return OpenNumbered(number, dosPath, true);
}

DosResult<DosFile*> DosMachine::OpenFile(int number) {
    DosFile* file = files_.Get(number);
    if (!file) return ErrorCode::BadFileNumber;
    return file;
}

DosResult<bool> DosMachine::AtEnd(int number) {
    const DosResult<DosFile*> file = OpenFile(number);
    if (!file) return file.Error();
    return file.Value()->AtEnd();
}

DosResult<std::uint8_t> DosMachine::PeekByte(int number) {
    const DosResult<DosFile*> file = OpenFile(number);
    if (!file) return file.Error();
    return file.Value()->PeekByte();
}

DosResult<std::uint8_t> DosMachine::ReadByte(int number) {
    const DosResult<DosFile*> file = OpenFile(number);
    if (!file) return file.Error();
    return file.Value()->ReadByte();
}

DosResult<std::span<const std::uint8_t>> DosMachine::BufferedInput(int number) {
    const DosResult<DosFile*> file = OpenFile(number);
    if (!file) return file.Error();
    return file.Value()->Buffered();
}

void DosMachine::ConsumeInput(int number, std::size_t count) {
    if (DosFile* file = files_.Get(number)) file->Consume(count);
}

DosStatus DosMachine::Write(int number, std::string_view bytes) {
    const DosResult<DosFile*> file = OpenFile(number);
    if (!file) return file.Error();
    return file.Value()->Write(bytes);
}

DosStatus DosMachine::Flush(int number) {
    const DosResult<DosFile*> file = OpenFile(number);
    if (!file) return file.Error();
    return file.Value()->Flush();
}

DosStatus DosMachine::Close(int number) { return files_.Close(number); }

DosStatus DosMachine::CloseAll() { return files_.CloseAll(); }

DosStatus DosMachine::Delete(std::string_view dosPath) {
    const DosResult<HostLocation> location = ResolveExisting(dosPath);
    if (!location) return location.Failure();
    if (location.Value().device != DosDevice::None || location.Value().isDirectory) {
        return ErrorCode::PathFileAccessError;
    }
    if (const int error = fs_.Unlink(location.Value().place); error != 0) {
        return HostError(error, ErrnoSubject::File, location.Value().hostPath);
    }
    NoteRemoved(location.Value().hostPath);
    return {};
}
