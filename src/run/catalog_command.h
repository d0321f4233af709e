// `tavorin catalog [OPTIONS] SOURCE [TARGET]`: the catalogue run without the screen, for scripts.
#pragma once

#include <span>

class HostFileSystem;

// Given the words after "catalog"; returns the exit status.
int CatalogCommand(std::span<char* const> words);
// The same, the folders' runs reaching the host through files (a test's faults).
int CatalogCommandThrough(std::span<char* const> words, HostFileSystem& files);
