/*
 * Gives the program its current console through nested bindings; each restores the one before it,
 * so they must end in reverse order.
 */
#include "screen/active_console.h"

namespace {
Console* bound = nullptr;
bool interactive = false;
}  // namespace

Console& TheConsole() { return *bound; }
bool ConsoleIsInteractive() { return interactive; }

ConsoleBinding::ConsoleBinding(Console& console, bool isInteractive)
    : previous_(bound), previousInteractive_(interactive) {
    bound = &console;
    interactive = isInteractive;
}

ConsoleBinding::~ConsoleBinding() {
    bound = previous_;
    interactive = previousInteractive_;
}
