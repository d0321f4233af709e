// Whether a directory listing in DIRTEMP is whole. DIR ends a listing it wrote in full with its
// two summary lines, or, for a directory without files, with "File not found"; a listing cut
// short (a full disk, a processor that failed) ends otherwise, and its entries cannot be trusted.
#pragma once

#include <string>

// lineBefore and lastLine: the last two lines of the listing (lineBefore empty when it has one).
// By content, not by the spacing of the columns.
bool EndsCompleteDirOutput(const std::string& lineBefore, const std::string& lastLine);
