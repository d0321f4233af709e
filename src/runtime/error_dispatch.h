// Raising a run-time error: the armed handler runs at the point of the raise and never returns
// to the failed operation. With no handler armed, or a handler already running, the run ends
// with the standard error report.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos_result.h"
#include "platform/error_code.h"
#include "runtime/run_report.h"
#include "runtime/run_state.h"

// An error being raised, with what the run knows of it: the DOS path and the operation it was
// given, and the host's errno and path behind it when the DOS services had them.
struct RaisedFailure {
    ErrorCode code = ErrorCode::None;
    std::string place;
    std::string dosPath;
    std::string operation;  // "cannot create", "cannot write", ...
    HostFailure host;
    std::string cause;  // the program's own words, when the host has none to give
};

[[noreturn]] void RaiseError(ErrorCode code, std::string_view place);
[[noreturn]] void RaiseFailure(RaisedFailure failure);

// The reason of the error raised last, for the screen that ends the run on it: its paths, the
// operation and the host's words for the cause (the run-time error's message when the host
// said nothing).
RunReason ReasonOfLastFailure();

// Raises the code an adapter returned; ErrorCode::None, success, raises nothing.
inline void RaiseIfFailed(ErrorCode code, std::string_view place) {
    if (code != ErrorCode::None) RaiseError(code, place);
}

void ArmHandler(Handler handler);

// The procedure a handler runs; it leaves by an exception (run_control.h) and never returns.
using HandlerBody = void (*)();
// Installs the procedure behind a handler. The run sequence installs all three once, at program
// start; they are the same for every pass, so a restart leaves them. A handler without a
// procedure counts as not armed.
void SetHandlerBody(Handler handler, HandlerBody body);

// The report for an error that no handler takes; ends the program.
[[noreturn]] void StandardErrorReport(ErrorCode code, std::string_view place);
