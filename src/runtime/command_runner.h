// Runs one command line through the command processor and waits until it ends.
#pragma once

#include <string_view>

inline constexpr std::size_t CommandTextLimit = 124;

// A text over the limit, or a processor that cannot be started, raises an error before or
// instead of running; a command that runs and fails raises nothing.
void CommandRunner(std::string_view text);
