// The console the program draws on, bound for the length of a run (main) or a test.
#pragma once

#include "platform/console/console.h"
#include "platform/console/terminal_session.h"

Console& TheConsole();
// True when standard input and output are both the console: only then does the error report
// wait for a key.
bool ConsoleIsInteractive();

// The terminal behind the console, when there is one: a child process gets it for its run.
TerminalSession* ActiveTerminal();

class ConsoleBinding {
public:
    ConsoleBinding(Console& console, bool interactive, TerminalSession* terminal = nullptr);
    ~ConsoleBinding();
    ConsoleBinding(const ConsoleBinding&) = delete;
    ConsoleBinding& operator=(const ConsoleBinding&) = delete;

private:
    Console* previous_;
    bool previousInteractive_;
    TerminalSession* previousTerminal_;
};
