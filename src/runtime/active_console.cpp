#include "runtime/active_console.h"

namespace {
Console* bound = nullptr;
bool interactive = false;
TerminalSession* terminal = nullptr;
}  // namespace

Console& TheConsole() { return *bound; }
bool ConsoleIsInteractive() { return interactive; }
TerminalSession* ActiveTerminal() { return terminal; }

ConsoleBinding::ConsoleBinding(Console& console, bool isInteractive, TerminalSession* session)
    : previous_(bound), previousInteractive_(interactive), previousTerminal_(terminal) {
    bound = &console;
    interactive = isInteractive;
    terminal = session;
}

ConsoleBinding::~ConsoleBinding() {
    bound = previous_;
    interactive = previousInteractive_;
    terminal = previousTerminal_;
}
