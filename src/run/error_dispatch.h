// Raising a run-time error: the armed handler runs at the point of the raise and never returns
// to the failed operation. With no handler armed, or a handler already running, the run ends
// with the standard error report.
#pragma once

#include <string_view>

#include "platform/error_code.h"
#include "run/run_state.h"

[[noreturn]] void RaiseError(ErrorCode code, std::string_view place);

// Pre: code is not ErrorCode::None. Convenience for the adapters' returned codes.
inline void RaiseIfFailed(ErrorCode code, std::string_view place) {
    if (code != ErrorCode::None) RaiseError(code, place);
}

void ArmHandler(Handler handler);

// The procedure a handler runs; it leaves by an exception (run_control.h) and never returns.
using HandlerBody = void (*)();
// Installs the procedure behind a handler. A handler without a procedure counts as not armed.
void SetHandlerBody(Handler handler, HandlerBody body);

// The report for an error that no handler takes; ends the program.
[[noreturn]] void StandardErrorReport(ErrorCode code, std::string_view place);
