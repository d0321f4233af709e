// Writing to a descriptor the program does not own (standard output, the terminal).
#pragma once

#include <string_view>

// Writes all bytes, going on after interruptions. False when the descriptor refuses them (the
// terminal went away, the pipe was closed): the screen is then lost, nothing else is.
bool WriteConsoleBytes(int fd, std::string_view bytes);
