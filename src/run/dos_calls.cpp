#include "run/dos_calls.h"

#include "run/dos_services.h"
#include "run/error_dispatch.h"

namespace {

template <typename T>
T ValueOrRaise(DosResult<T> result, std::string_view place) {
    if (!result.Ok()) RaiseError(result.Error(), place);
    return std::move(result).Value();
}

}  // namespace

void ChangeDirectory(std::string_view dosPath) {
    RaiseIfFailed(TheDos().ChangeDirectory(dosPath).Error(), "ChangeDirectory");
}

void DeleteFile(std::string_view dosPath) { RaiseIfFailed(TheDos().Delete(dosPath).Error(), "Kill"); }

void OpenForInput(int number, std::string_view dosPath) {
    RaiseIfFailed(TheDos().OpenForInput(number, dosPath).Error(), "Open");
}

void CreateForOutput(int number, std::string_view dosPath) {
    RaiseIfFailed(TheDos().CreateForOutput(number, dosPath).Error(), "Open");
}

void WriteToFile(int number, std::string_view bytes) {
    RaiseIfFailed(TheDos().Write(number, bytes).Error(), "Print");
}

void FlushFile(int number) { RaiseIfFailed(TheDos().Flush(number).Error(), "Print"); }

bool AtEndOfFile(int number) { return ValueOrRaise(TheDos().AtEnd(number), "EOF"); }
std::uint8_t PeekFileByte(int number) { return ValueOrRaise(TheDos().PeekByte(number), "Input"); }
std::uint8_t ReadFileByte(int number) { return ValueOrRaise(TheDos().ReadByte(number), "Input"); }

void CloseFile(int number) { RaiseIfFailed(TheDos().Close(number).Error(), "Close"); }

void CloseAllFiles() { RaiseIfFailed(TheDos().CloseAll().Error(), "Close"); }

SystemDate Today() {
    const DosDate date = TheDos().Today();
    return {date.year, date.month, date.day};
}
