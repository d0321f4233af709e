// The command tail asks for the help text, or for the version, or for nothing: a "/" anywhere in
// it prints the help text; an argument --help adds the settings to it, --version the version.
#pragma once

#include <string>

// The command tail, as the program was started with it.
void SetCommandTail(std::string tail);

// Prints what the tail asks for in place of a run (the help text, the help with the settings,
// the version) and returns true; returns false, printing nothing, when it asks for a run. Needs
// no console, so it comes before one is opened.
bool AnswerCommandLine();

// Returns when the tail holds no "/"; otherwise prints the help text and ends the program.
void ParseCommandLine();
[[noreturn]] void HelpScreen();
