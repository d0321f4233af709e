// One run of the program, from its first step to its end, restarted as often as a path error asks.
#pragma once

#include "runtime/error_dispatch.h"

// The program's entry point. Returns only when the program ends.
void RunSequence();

// Step 2 of every pass: the bar's text, the list name offered and the blank line.
void SetDefaults();
// The three handlers' procedures; the command line has its own for a path error, which ends the
// run where the interactive program shows the invalid-path screen and asks again.
void InstallHandlerBodies(HandlerBody pathError);
