#include "runtime/dos_services.h"

namespace {
DosMachine* bound = nullptr;
}  // namespace

DosMachine& TheDos() { return *bound; }

DosBinding::DosBinding(DosMachine& dos) : previous_(bound) { bound = &dos; }

DosBinding::~DosBinding() {
    // Every end of a run closes what is still open; a failure then has no one left to tell.
    bound->CloseAll();
    bound = previous_;
}
