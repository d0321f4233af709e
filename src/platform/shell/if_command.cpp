// IF [NOT] EXIST name command: the rest of the line runs as a command of its own, with the
// output of the whole line.
#include "platform/ascii_case.h"
#include "platform/shell/command_handlers.h"
#include "platform/shell/command_processor.h"
#include "platform/shell/processor_messages.h"

namespace {

// As in DOS, a directory does not count as existing; a device does, and a name held by what
// the rules refuse (a symlink out of the drive) does not. A look-up that the host fails answers
// nothing: it is the command's failure.
DosResult<bool> FileExists(DosMachine& dos, const std::string& name) {
    const DosResult<HostLocation> location = dos.ResolveExisting(name);
    if (location) return !location.Value().isDirectory;
    if (IsHostFailure(location.Error()) && location.Error() != ErrorCode::PathFileAccessError)
        return location.Error();
    return false;
}

}  // namespace

void RunIf(const CommandCall& call) {
    std::span<const std::string> rest = call.arguments;
    bool negated = false;
    if (!rest.empty() && UpperAscii(rest.front()) == "NOT") {
        negated = true;
        rest = rest.subspan(1);
    }
    // Only the EXIST condition is provided.
    if (rest.size() < 3 || UpperAscii(rest.front()) != "EXIST") {
        call.output.WriteLine(SyntaxErrorMessage);
        return;
    }
    const DosResult<bool> exists = FileExists(call.context.dos, rest[1]);
    if (!exists) {
        call.output.WriteLine(ProcessorMessage(exists.Error()));
        NoteHostFailure(call.context, exists.Error());
        return;
    }
    if (exists.Value() != negated) RunCommandWords(rest.subspan(2), call.output, call.context);
}
