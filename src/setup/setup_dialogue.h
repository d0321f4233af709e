// The questions that fill the run state for one run, ending with the validation of the paths.
#pragma once

#include <string>

// Returns only when the two paths have been validated; an empty source ends the program.
void SetupDialogue();
// Reads keys one at a time until Y, N or ENTER (which counts as Y); returns "Y" or "N".
std::string ReadYesNo();
