// The screen of a source or target directory that cannot be entered, and the handler that shows
// it and restarts the run.
#pragma once

[[noreturn]] void PathErrorHandler();
// Shows both paths and the message, empties the two paths and waits for a key.
void InvalidPathScreen();
void PressAnyKey();
