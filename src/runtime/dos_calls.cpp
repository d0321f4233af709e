#include "runtime/dos_calls.h"

#include <array>

#include "platform/ascii_case.h"
#include "platform/dos/errno_mapping.h"
#include "runtime/dos_services.h"
#include "runtime/error_dispatch.h"

namespace {

// The DOS path each file number was opened on, for the reason of a failed transfer.
std::array<std::string, 16> openPaths;

int Number(FileNumber number) { return static_cast<int>(number); }
const std::string& PathOf(FileNumber number) {
    return openPaths[static_cast<std::size_t>(Number(number))];
}

// Raises the failure with the path and the operation it was given, and the host's words.
void RaiseIfFailed(const DosError& error, std::string_view place, std::string_view dosPath,
                   const char* operation) {
    if (error.code == ErrorCode::None) return;
    RaiseFailure(
        {error.code, std::string(place), std::string(dosPath), operation, error.host, {}});
}
void RaiseIfFailed(const DosStatus& status, std::string_view place, std::string_view dosPath,
                   const char* operation) {
    RaiseIfFailed(status.Failure(), place, dosPath, operation);
}

template <typename T>
T ValueOrRaise(DosResult<T> result, std::string_view place, std::string_view dosPath = {},
               const char* operation = "") {
    if (!result.Ok()) RaiseIfFailed(result.Failure(), place, dosPath, operation);
    return std::move(result).Value();
}

}  // namespace

void ChangeDirectory(std::string_view dosPath) {
    RaiseIfFailed(TheDos().ChangeDirectory(dosPath), "ChangeDirectory", dosPath, "cannot enter");
}

void DeleteFile(std::string_view dosPath) {
    RaiseIfFailed(TheDos().Delete(dosPath), "Kill", dosPath, "cannot delete");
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

std::vector<std::string> NameCaseVariants(std::string_view dosDirectory, std::string_view name) {
    const HostLocation directory = ValueOrRaise(TheDos().ResolveDirectory(dosDirectory), "Dir$");
    const HostResult<std::vector<HostDirectoryEntry>> entries =
        TheDos().Files().ReadDirectory(directory.place);
    if (!entries.Ok()) RaiseError(ErrorFromErrno(entries.error, ErrnoSubject::Directory), "Dir$");
    std::vector<std::string> names;
    for (const HostDirectoryEntry& entry : entries.value)
        if (EqualIgnoringCase(entry.name, name)) names.push_back(entry.name);
    return names;
}

void OpenForInput(FileNumber number, std::string_view dosPath) {
    RaiseIfFailed(TheDos().OpenForInput(Number(number), dosPath), "Open", dosPath, "cannot open");
    openPaths[static_cast<std::size_t>(Number(number))] = dosPath;
}

ErrorCode OpenForInputOrError(FileNumber number, std::string_view dosPath) {
    const ErrorCode error = TheDos().OpenForInput(Number(number), dosPath).Error();
    if (error == ErrorCode::None) openPaths[static_cast<std::size_t>(Number(number))] = dosPath;
    return error;
}

void CreateWholeForOutput(FileNumber number, std::string_view dosPath) {
    RaiseIfFailed(TheDos().CreateWhole(Number(number), dosPath), "Open", dosPath, "cannot create");
    openPaths[static_cast<std::size_t>(Number(number))] = dosPath;
}

HostStat OpenFileStat(FileNumber number) {
    return ValueOrRaise(TheDos().OpenFileStat(Number(number)), "LOF");
}

void CreateForOutput(FileNumber number, std::string_view dosPath) {
    RaiseIfFailed(TheDos().CreateForOutput(Number(number), dosPath), "Open", dosPath,
                  "cannot create");
    openPaths[static_cast<std::size_t>(Number(number))] = dosPath;
}

void WriteToFile(FileNumber number, std::string_view bytes) {
    RaiseIfFailed(TheDos().Write(Number(number), bytes), "Print", PathOf(number), "cannot write");
}

void FlushFile(FileNumber number) {
    RaiseIfFailed(TheDos().Flush(Number(number)), "Print", PathOf(number), "cannot write");
}

bool AtEndOfFile(FileNumber number) {
    return ValueOrRaise(TheDos().AtEnd(Number(number)), "EOF", PathOf(number), "cannot read");
}
std::uint8_t PeekFileByte(FileNumber number) {
    return ValueOrRaise(TheDos().PeekByte(Number(number)), "Input", PathOf(number),
                        "cannot read");
}
std::uint8_t ReadFileByte(FileNumber number) {
    return ValueOrRaise(TheDos().ReadByte(Number(number)), "Input", PathOf(number),
                        "cannot read");
}
std::span<const std::uint8_t> BufferedFileBytes(FileNumber number) {
    return ValueOrRaise(TheDos().BufferedInput(Number(number)), "EOF", PathOf(number),
                        "cannot read");
}
void ConsumeFileBytes(FileNumber number, std::size_t count) {
    TheDos().ConsumeInput(Number(number), count);
}

void CloseFile(FileNumber number) {
    RaiseIfFailed(TheDos().Close(Number(number)), "Close", PathOf(number), "cannot write");
}

void CloseAllFiles() { RaiseIfFailed(TheDos().CloseAll(), "Close", "", "cannot write"); }

void CloseAllFilesAfterDiskError() { TheDos().DiscardAll(); }

LocalDateTime Today() { return TheDos().Today(); }
