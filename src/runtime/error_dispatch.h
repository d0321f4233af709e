// Raising a run-time error: the armed handler runs at the point of the raise and never returns
// to the failed operation. With no handler armed, or a handler already running, the run ends
// with the standard error report.
#pragma once

#include <string_view>

#include "platform/error_code.h"
#include "runtime/run_state.h"

[[noreturn]] void RaiseError(ErrorCode code, std::string_view place);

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
