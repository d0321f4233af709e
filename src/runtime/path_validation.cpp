#include "runtime/path_validation.h"

#include <string>
#include <string_view>

#include "runtime/dos_calls.h"
#include "runtime/error_dispatch.h"
#include "runtime/run_state.h"

void ValidatePaths() {
    ArmHandler(Handler::PathError);
    ChangeDirectory(RunState.SourcePath);
    ChangeDirectory(RunState.TargetPath);
    const std::string& start = RunState.StartDirectory;
    ChangeDirectory(start.size() > 3 ? std::string_view(start).substr(0, start.size() - 1)
                                     : std::string_view(start));
}
