#include "run/run_sequence.h"

#include <string>

#include "catalog/catalogue.h"
#include "catalog/entry_loop.h"
#include "catalog/listing_layout.h"
#include "run/catalogue_index.h"
#include "run/command_line.h"
#include "run/start_directory.h"
#include "runtime/dos_calls.h"
#include "runtime/error_dispatch.h"
#include "runtime/run_control.h"
#include "runtime/run_report.h"
#include "runtime/run_state.h"
#include "screen/exit_screens.h"
#include "screen/frame.h"
#include "screen/invalid_path_screen.h"
#include "setup/setup_dialogue.h"

void SetDefaults() {
    RunState.ProgressBarText = std::string(40, '\xB2');
    // The name the importer of the listing's layout reads: FILES.BBS, or DESCRIPT.ION.
    const ListingLayout* layout = FindListingLayout(ProgramStart.ListingLayout);
    RunState.ListName = std::string(layout ? layout->offeredListName : "FILES.BBS");
    RunState.BlankLine = std::string(66, ' ');
}

void InstallHandlerBodies(HandlerBody pathError) {
    SetHandlerBody(Handler::PathError, pathError);
    SetHandlerBody(Handler::DiskError, DiskErrorHandler);
    SetHandlerBody(Handler::MissingDescription, MissingDescriptionHandler);
}

namespace {

void RunPass() {
    if (ProgramStart.FirstStartDirectory.empty())
        ProgramStart.FirstStartDirectory = DiscoverStartDirectory();
    RunState.StartDirectory = ProgramStart.FirstStartDirectory;
    SetDefaults();
    ParseCommandLine();
    TitleBanner();
    SetupDialogue();
    const FolderIndexing indexing(true);
    Catalogue();
}

}  // namespace

void RunSequence() {
    InstallHandlerBodies(PathErrorHandler);
    ProgramStart.FirstStartDirectory.clear();
    ResetRunState();
    ResetRunReport();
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
