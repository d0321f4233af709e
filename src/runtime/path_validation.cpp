#include "runtime/path_validation.h"

#include <string>
#include <string_view>

#include "platform/ascii_case.h"
#include "runtime/dos_calls.h"
#include "runtime/error_dispatch.h"
#include "runtime/list_name.h"
#include "runtime/run_state.h"

namespace {

// The drive a path names, or the current drive for one without "L:".
char DriveOf(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') return UpperAscii(path[0]);
    return CurrentDrive();
}

// Enters the directory and holds it from then on as DOS names it: absolute, every component its
// 8.3 name. Typed host names may carry blanks, bytes above 127 or another letter case, and a
// command text split at a blank would name a different file; the DOS form never does. A relative
// path becomes the directory actually entered.
void EnterAndCanonicalise(std::string& path) {
    ChangeDirectory(path);
    const char drive = DriveOf(path);
    path = std::string(1, drive) + ":\\" + DriveCurrentDirectory(drive);
}

}  // namespace

void ValidatePaths() {
    ArmHandler(Handler::PathError);
    // The list name is refused as a path is, before any directory is entered: the run it would
    // start could only lose a file or report one that was never written.
    if (std::string refusal = ListNameRefusal(RunState.ListName); !refusal.empty()) {
        if (refusal.back() == '.') refusal.pop_back();  // a sentence on the screen, a reason here
        // A blank in the name would not show at the end of it, nor tell where the name ends.
        const std::string& name = RunState.ListName;
        const bool blank = name.find(' ') != std::string::npos;
        RaiseFailure({ErrorCode::BadFileName, "Name", blank ? '"' + name + '"' : name,
                      "refused as the list name", {}, refusal});
    }
    EnterAndCanonicalise(RunState.SourcePath);
    EnterAndCanonicalise(RunState.TargetPath);
    const std::string& start = RunState.StartDirectory;
    ChangeDirectory(start.size() > 3 ? std::string_view(start).substr(0, start.size() - 1)
                                     : std::string_view(start));
}
