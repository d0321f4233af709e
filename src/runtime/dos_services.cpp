#include "runtime/dos_services.h"

#include <cstdio>
#include <cstdlib>

namespace {
DosMachine* bound = nullptr;
}  // namespace

DosMachine& TheDos() {
    // A caller without a machine bound (a test or a fuzz target that forgot one) stops here with
    // a message, in every build, rather than reading through a null pointer.
    if (bound == nullptr) {
        std::fputs("TheDos: no DOS machine is bound\n", stderr);
        std::abort();
    }
    return *bound;
}

bool DosIsBound() { return bound != nullptr; }

DosBinding::DosBinding(DosMachine& dos) : previous_(bound) { bound = &dos; }

DosBinding::~DosBinding() {
    // Every end of a run closes what is still open; a failure then has no one left to tell.
    bound->CloseAll();
    bound = previous_;
}
