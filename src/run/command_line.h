// The command tail asks for one thing only: a "/" anywhere in it prints the help text.
#pragma once

#include <string>

// The command tail, as the program was started with it.
void SetCommandTail(std::string tail);

// Returns when the tail holds no "/"; otherwise prints the help text and ends the program.
void ParseCommandLine();
[[noreturn]] void HelpScreen();
