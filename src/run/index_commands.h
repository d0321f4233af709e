// `tavorin search` and `tavorin duplicates`: the catalogue database read from the command line.
// Each takes the words after its own name and returns the program's exit status.
#pragma once

#include <span>

int SearchCommand(std::span<char* const> words);
int DuplicatesCommand(std::span<char* const> words);
