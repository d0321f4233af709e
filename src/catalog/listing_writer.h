// The listing: an optional header block, then for every entry one entry line and its
// description, in the code page, every line ended by CR LF.
#pragma once

#include <string>

// Moves an older listing and an older description file aside, creates the listing and writes
// its header when one is wanted.
void OpenListing();
void BeginEntry(int number);
void WriteDescriptionLine(const std::string& text);
void WriteNoDescription();
void EndEntry();

// The name an older listing is moved to: the list name less its last three characters, then
// "OLD". A name of fewer than three characters has no stem: that raises an error.
std::string BackupName(const std::string& listName);
// The entry line up to and including the date. A name of up to 12 characters ends the size in
// column 22; a longer one (a host name) is followed by one blank.
std::string EntryLineStart(const std::string& fileName, const std::string& sizeText,
                           const std::string& dateText);
