// The heart of a run: every entry of the file table in turn, its description extracted from
// the archive and copied into the listing, the counts and the bar brought up to date.
#pragma once

#include <string>

void ProcessEntries();
// Runs when the description file of an entry cannot be opened.
[[noreturn]] void MissingDescriptionHandler();

// The filled cells of the 37-cell bar once entry `number` of `total` has begun.
int BarCellsFor(int number, int total);
