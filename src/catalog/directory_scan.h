// The first step of cataloguing: the source directory listed into DIRTEMP by the command
// processor, read line by line into the file table, with the counts on screen.
#pragma once

#include <string>

// Returns only when at least one entry was accepted; otherwise the run ends.
void ScanDirectory();

// Examines one line of the listing: accepts it into the file table (and counts it) or skips it.
// Returns true when accepted.
bool ExamineLine(const std::string& line);
