#include "run/dos_calls.h"

#include "run/dos_services.h"
#include "run/error_dispatch.h"

void ChangeDirectory(std::string_view dosPath) {
    RaiseIfFailed(TheDos().ChangeDirectory(dosPath).Error(), "ChangeDirectory");
}

void DeleteFile(std::string_view dosPath) {
    RaiseIfFailed(TheDos().Delete(dosPath).Error(), "Kill");
}

void CloseAllFiles() { RaiseIfFailed(TheDos().CloseAll().Error(), "Close"); }
