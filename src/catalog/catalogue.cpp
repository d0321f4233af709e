#include "catalog/catalogue.h"

#include "catalog/completion.h"
#include "catalog/directory_scan.h"
#include "catalog/entry_loop.h"
#include "catalog/listing_writer.h"
#include "runtime/command_runner.h"
#include "runtime/held_directories.h"
#include "runtime/target_lock.h"

namespace {

void ListEveryEntry() {
    ScanDirectory();
    OpenListing();
    ProcessEntries();
}

}  // namespace

void Catalogue() {
    // Held until the run ends, whichever way: every ending leaves this frame by an exception.
    const CommandProcessorOfRun processor;
    const HeldRunDirectories held;
    const DirectoryLock lock = LockTargetDirectory();
    ListEveryEntry();
    ShowCompletion();
}

void CatalogueListing() {
    const CommandProcessorOfRun processor;
    const HeldRunDirectories held;
    const DirectoryLock lock = LockTargetDirectory();
    ListEveryEntry();
    CloseCompletedListing();
}
