// The command tail of the interactive program asks for the help text or for nothing: a "/"
// anywhere in it prints the help text. The commands `tavorin --help` and `tavorin --version`
// answer as Linux tools do.
#pragma once

#include <span>
#include <string>

// The command tail, as the program was started with it.
void SetCommandTail(std::string tail);

// The tail holds a "/": the help text is all the program prints. Needs no console, so it is
// answered before one is opened.
bool TailAsksForHelp();
// Prints the help text; returns the exit status (not 0 when standard output took not all).
int PrintHelpText();

// Returns when the tail holds no "/"; otherwise prints the help text and ends the program.
void ParseCommandLine();
[[noreturn]] void HelpScreen();

// The help text, then the commands, the settings and the exit statuses.
int HelpCommand(std::span<char* const> words);
int VersionCommand(std::span<char* const> words);

// Writes the whole text to standard output; false, with a line on standard error, when the
// output took not all of it (a full disk, a closed descriptor).
bool PrintText(const std::string& text);
