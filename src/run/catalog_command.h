// `tavorin catalog [OPTIONS] SOURCE [TARGET]`: the catalogue run without the screen, for scripts.
#pragma once

#include <span>

// Given the words after "catalog"; returns the exit status.
int CatalogCommand(std::span<char* const> words);
