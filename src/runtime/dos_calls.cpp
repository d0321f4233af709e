#include "runtime/dos_calls.h"

#include "platform/ascii_case.h"
#include "platform/dos/errno_mapping.h"
#include "runtime/dos_services.h"
#include "runtime/error_dispatch.h"

namespace {

template <typename T>
T ValueOrRaise(DosResult<T> result, std::string_view place) {
    if (!result.Ok()) RaiseError(result.Error(), place);
    return std::move(result).Value();
}

int Number(FileNumber number) { return static_cast<int>(number); }

}  // namespace

void ChangeDirectory(std::string_view dosPath) {
    RaiseIfFailed(TheDos().ChangeDirectory(dosPath).Error(), "ChangeDirectory");
}

void DeleteFile(std::string_view dosPath) {
    RaiseIfFailed(TheDos().Delete(dosPath).Error(), "Kill");
}

char CurrentDrive() { return static_cast<char>('A' + TheDos().CurrentDrive()); }

std::string DriveCurrentDirectory(char driveLetter) {
    return ValueOrRaise(TheDos().CurrentDirectory(driveLetter - 'A' + 1), "CurDir");
}

bool EntryExists(std::string_view dosPath) {
    const DosResult<HostLocation> entry = TheDos().ResolveExisting(dosPath);
    if (entry.Ok()) return entry.Value().device == DosDevice::None;
    if (entry.Error() == ErrorCode::FileNotFound) return false;
    RaiseError(entry.Error(), "Dir$");
}

int NameCaseVariants(std::string_view dosDirectory, std::string_view name) {
    const HostLocation directory = ValueOrRaise(TheDos().ResolveDirectory(dosDirectory), "Dir$");
    const HostResult<std::vector<HostDirectoryEntry>> entries =
        TheDos().Files().ReadDirectory(directory.place);
    if (!entries.Ok()) RaiseError(ErrorFromErrno(entries.error, ErrnoSubject::Directory), "Dir$");
    int count = 0;
    for (const HostDirectoryEntry& entry : entries.value)
        count += EqualIgnoringCase(entry.name, name) ? 1 : 0;
    return count;
}

void OpenForInput(FileNumber number, std::string_view dosPath) {
    RaiseIfFailed(TheDos().OpenForInput(Number(number), dosPath).Error(), "Open");
}

ErrorCode OpenForInputOrError(FileNumber number, std::string_view dosPath) {
    return TheDos().OpenForInput(Number(number), dosPath).Error();
}

void CreateWholeForOutput(FileNumber number, std::string_view dosPath) {
    RaiseIfFailed(TheDos().CreateWhole(Number(number), dosPath).Error(), "Open");
}

HostStat OpenFileStat(FileNumber number) {
    return ValueOrRaise(TheDos().OpenFileStat(Number(number)), "LOF");
}

void CreateForOutput(FileNumber number, std::string_view dosPath) {
    RaiseIfFailed(TheDos().CreateForOutput(Number(number), dosPath).Error(), "Open");
}

void WriteToFile(FileNumber number, std::string_view bytes) {
    RaiseIfFailed(TheDos().Write(Number(number), bytes).Error(), "Print");
}

void FlushFile(FileNumber number) {
    RaiseIfFailed(TheDos().Flush(Number(number)).Error(), "Print");
}

bool AtEndOfFile(FileNumber number) { return ValueOrRaise(TheDos().AtEnd(Number(number)), "EOF"); }
std::uint8_t PeekFileByte(FileNumber number) {
    return ValueOrRaise(TheDos().PeekByte(Number(number)), "Input");
}
std::uint8_t ReadFileByte(FileNumber number) {
    return ValueOrRaise(TheDos().ReadByte(Number(number)), "Input");
}
std::span<const std::uint8_t> BufferedFileBytes(FileNumber number) {
    return ValueOrRaise(TheDos().BufferedInput(Number(number)), "EOF");
}
void ConsumeFileBytes(FileNumber number, std::size_t count) {
    TheDos().ConsumeInput(Number(number), count);
}

void CloseFile(FileNumber number) {
    RaiseIfFailed(TheDos().Close(Number(number)).Error(), "Close");
}

void CloseAllFiles() { RaiseIfFailed(TheDos().CloseAll().Error(), "Close"); }

void CloseAllFilesAfterDiskError() { TheDos().DiscardAll(); }

LocalDateTime Today() { return TheDos().Today(); }
