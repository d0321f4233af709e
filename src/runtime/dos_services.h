// The DOS services the program runs on, bound for the length of a run (main) or a test.
#pragma once

#include "platform/dos/dos_machine.h"

DosMachine& TheDos();
// Whether a machine is bound, for what can do without one.
bool DosIsBound();

class DosBinding {
public:
    explicit DosBinding(DosMachine& dos);
    ~DosBinding();
    DosBinding(const DosBinding&) = delete;
    DosBinding& operator=(const DosBinding&) = delete;

private:
    DosMachine* previous_;
};
