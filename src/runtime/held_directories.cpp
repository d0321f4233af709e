#include "runtime/held_directories.h"

#include <utility>

#include "runtime/dos_services.h"
#include "runtime/error_dispatch.h"
#include "runtime/run_state.h"

// The run only reads from the source, through its handle: a path swapped meanwhile changes
// nothing the run reads or writes, so only the target's path is looked at in every call. Held in
// this order, a source that is the target is held as the target.
HeldRunDirectories::HeldRunDirectories() {
    using HeldPath = DosMachine::HeldPath;
    for (const auto& [path, how] : {std::pair{&RunState.SourcePath, HeldPath::WhenHandedOn},
                                    std::pair{&RunState.TargetPath, HeldPath::EveryCall}}) {
        if (const DosStatus held = TheDos().HoldDirectory(*path, std::nullopt, how); !held) {
            TheDos().ReleaseDirectories();
            ArmHandler(Handler::DiskError);
            RaiseError(held.Error(), "Open");
        }
    }
}

HeldRunDirectories::~HeldRunDirectories() { TheDos().ReleaseDirectories(); }
