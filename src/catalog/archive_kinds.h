// Which entries are archives: by name (.ZIP, .ARJ) as always, and with TAVORIN_FORMATS=all by
// content too, through the archive engine's format table.
#pragma once

#include <string>

// The format the file's content shows ("LZH", "ZIP", ...), or nothing for no archive the engine
// reads. Pre: the setting is on. A file the host fails to read is no archive here: its entry is
// listed as a file; the failure is told as an unreadable entry's when tellUnreadable (an archive
// by name leaves that to its extraction, which reports it).
std::string ContentFormat(const std::string& dosPath, bool tellUnreadable);

// The entry's extension names an archive of the kinds counted by name.
bool NamedArchive(const std::string& fileName);
