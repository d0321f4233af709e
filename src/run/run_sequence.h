// One run of the program, from its first step to its end, restarted as often as a path error asks.
#pragma once

// The program's entry point. Returns only when the program ends.
void RunSequence();
// Closes all files, returns the run state, the file table and the counts to their start values
// and begins the run sequence again. Abandons everything in progress; never returns.
[[noreturn]] void Restart();
