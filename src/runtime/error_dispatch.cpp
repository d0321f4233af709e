#include "runtime/error_dispatch.h"

#include <array>
#include <cstring>
#include <string>

#include "runtime/active_console.h"
#include "runtime/dos_services.h"
#include "runtime/run_control.h"
#include "runtime/run_report.h"

namespace {

std::array<HandlerBody, 4> bodies{};
RaisedFailure lastFailure;

HandlerBody BodyOf(Handler handler) { return bodies[static_cast<std::size_t>(handler)]; }

}  // namespace

void SetHandlerBody(Handler handler, HandlerBody body) {
    bodies[static_cast<std::size_t>(handler)] = body;
}

void ArmHandler(Handler handler) { RunState.ArmedHandler = handler; }

void RaiseError(ErrorCode code, std::string_view place) {
    RaiseFailure({code, std::string(place), {}, {}, {}, {}});
}

RunReason ReasonOfLastFailure() {
    const RaisedFailure& failure = lastFailure;
    const std::string cause = failure.host.error != 0 ? std::strerror(failure.host.error)
                              : !failure.cause.empty() ? failure.cause
                                                       : std::string(ErrorMessage(failure.code));
    const std::string operation =
        failure.operation.empty() ? "failed at " + failure.place : failure.operation;
    // Where the host gave no path (a name that leads nowhere, the program's own refusal), the
    // one the DOS path maps to, as far as the drive's folders lead. Only for a path from a
    // drive's root: a name alone (a list name) belongs to a folder the line does not name.
    const std::string& dosPath = failure.dosPath;
    const bool fromRoot = dosPath.size() >= 3 && dosPath[1] == ':' && dosPath[2] == '\\';
    const std::string hostPath = !failure.host.hostPath.empty() || !fromRoot || !DosIsBound()
                                     ? failure.host.hostPath
                                     : TheDos().HostPathNamed(dosPath);
    return {failure.dosPath, hostPath, operation, cause};
}

void RaiseFailure(RaisedFailure failure) {
    lastFailure = std::move(failure);
    const ErrorCode code = lastFailure.code;
    const std::string place = lastFailure.place;
    const HandlerBody body = BodyOf(RunState.ArmedHandler);
    if (RunState.ArmedHandler == Handler::None || RunState.HandlerRunning == 1 || body == nullptr)
        StandardErrorReport(code, place);
    RunState.HandlerRunning = 1;
    body();
    // A handler that returned would resume the failed operation; end the run instead.
    StandardErrorReport(code, place);
}

void StandardErrorReport(ErrorCode code, std::string_view place) {
    const std::string message =
        std::string(ErrorMessage(code)) + " in module TAVORIN at " + std::string(place);
    ReportRunTimeError(message, code == ErrorCode::InputPastEndOfFile);
    Console& console = TheConsole();
    console.Model().LineEnd();
    console.WriteLine(message);
    if (ConsoleIsInteractive()) {
        console.WriteText("Hit any key to return to system");
        console.DiscardPendingKeys();
        console.WaitKey();  // whatever comes, even the end of input, ends the program
    }
    throw EndProgram{};
}
