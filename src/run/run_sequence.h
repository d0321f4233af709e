// One run of the program, from its first step to its end, restarted as often as a path error asks.
#pragma once

// The program's entry point. Returns only when the program ends.
void RunSequence();
