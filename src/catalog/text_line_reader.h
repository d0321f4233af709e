// The one line reader for the text files the program reads: the directory listing and the
// description file.
#pragma once

#include <string>

#include "runtime/dos_calls.h"

// True when nothing follows the current position or the next character is Ctrl-Z.
bool NoFurtherData(FileNumber fileNumber);
// One line: a CR ends it (with an LF right after it); a lone LF is part of the line, and so is a
// CR right after such an LF; Ctrl-Z ends the file. NULs are dropped before those rules look at a
// pair: CR NUL LF is one line end, LF NUL CR keeps its CR, and NULs right after a line's CR never
// make a line of their own. Reading past the end raises "Input past end of file".
// lineFeedEndsLine: a lone LF ends the line as a CR does (a CR right after it goes with it), for
// text written with Linux line ends.
std::string ReadTextLine(FileNumber fileNumber, bool lineFeedEndsLine = false);
// The same into line, whose room is kept from line to line.
void ReadTextLineInto(std::string& line, FileNumber fileNumber, bool lineFeedEndsLine = false);
// The next line into line, or false where NoFurtherData would be true (nothing read then).
bool ReadTextLineIfAny(std::string& line, FileNumber fileNumber, bool lineFeedEndsLine = false);
