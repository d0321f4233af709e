#include "run/run_sequence.h"

#include <string>

#include "catalog/catalogue.h"
#include "catalog/entry_loop.h"
#include "run/command_line.h"
#include "run/dos_calls.h"
#include "run/error_dispatch.h"
#include "run/run_control.h"
#include "run/run_state.h"
#include "run/start_directory.h"
#include "screen/exit_screens.h"
#include "screen/frame.h"
#include "setup/path_validation.h"
#include "setup/setup_dialogue.h"

namespace {

// The directory the program was started in. A later pass would otherwise find the source
// directory there whenever a failed validation had entered it on the start drive, and the run
// would end far from where the user began.
std::string firstStartDirectory;

void SetDefaults() {
    RunState.ProgressBarText = std::string(40, '\xB2');
    RunState.ListName = "FILES.BBS";
    RunState.BlankLine = std::string(66, ' ');
}

void RunPass() {
    if (firstStartDirectory.empty()) firstStartDirectory = DiscoverStartDirectory();
    RunState.StartDirectory = firstStartDirectory;
    SetDefaults();
    ParseCommandLine();
    TitleBanner();
    SetupDialogue();
    Catalogue();
}

}  // namespace

void Restart() {
    CloseAllFiles();
    ResetRunState();
    throw RestartRun{};
}

void RunSequence() {
    SetHandlerBody(Handler::PathError, PathErrorHandler);
    SetHandlerBody(Handler::DiskError, DiskErrorHandler);
    SetHandlerBody(Handler::MissingDescription, MissingDescriptionHandler);
    firstStartDirectory.clear();
    ResetRunState();
    for (;;) {
        try {
            RunPass();
        } catch (const RestartRun&) {
            continue;
        } catch (const EndProgram&) {
            return;  // files still open close with the DOS services, as the program ends
        }
    }
}
