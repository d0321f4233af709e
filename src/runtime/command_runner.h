// Runs one command line through the command processor and waits until it ends.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::size_t CommandTextLimit = 124;

// A text over the limit, or a processor that cannot be started, raises an error before or
// instead of running; a command that runs and fails raises nothing.
void CommandRunner(std::string_view text);

// What the last command run in process wrote on the console, its messages as the processor
// printed them; empty when it wrote nothing there. A processor started through COMSPEC writes
// on the terminal itself and leaves this empty.
const std::string& LastCommandConsoleText();
