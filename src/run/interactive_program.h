// The interactive program: the screen, the dialogue and the run sequence, for the process's
// terminal or pipes.
#pragma once

#include <string>

// Returns the exit status of the run the command tail asks for.
int RunInteractiveProgram(std::string tail);
