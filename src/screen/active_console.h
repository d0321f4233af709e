// The console the program draws on, bound for the length of a run (main) or a test.
#pragma once

#include "platform/console/console.h"

Console& TheConsole();
// True when standard input and output are both the console: only then does the error report
// wait for a key.
bool ConsoleIsInteractive();

class ConsoleBinding {
public:
    ConsoleBinding(Console& console, bool interactive);
    ~ConsoleBinding();
    ConsoleBinding(const ConsoleBinding&) = delete;
    ConsoleBinding& operator=(const ConsoleBinding&) = delete;

private:
    Console* previous_;
    bool previousInteractive_;
};
