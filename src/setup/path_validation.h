// Proves that the source and target directories can be entered, and returns the start drive to
// the directory the run started in. Any failure shows the invalid-path screen and restarts.
#pragma once

void ValidatePaths();
[[noreturn]] void PathErrorHandler();
void InvalidPathScreen();
void PressAnyKey();
