#include "runtime/held_directories.h"

#include "runtime/dos_services.h"
#include "runtime/error_dispatch.h"
#include "runtime/run_state.h"

HeldRunDirectories::HeldRunDirectories() {
    for (const std::string* path : {&RunState.SourcePath, &RunState.TargetPath}) {
        if (const DosStatus held = TheDos().HoldDirectory(*path); !held) {
            TheDos().ReleaseDirectories();
            ArmHandler(Handler::DiskError);
            RaiseError(held.Error(), "Open");
        }
    }
}

HeldRunDirectories::~HeldRunDirectories() { TheDos().ReleaseDirectories(); }
