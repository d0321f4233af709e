// The command the entry loop runs to take a member out of an entry's archive, one row per format,
// each in the form of that format's DOS tool of the era. The built-in processor carries every
// one out in process; with COMSPEC they go to that processor as they are.
#pragma once

#include <string>
#include <string_view>

#include "runtime/file_table.h"

// The entry's format: as its content shows (FileTableEntry::Format), else by its name (ZIP, ARJ);
// empty for a file that is neither.
std::string_view EntryFormat(const FileTableEntry& entry);

// The command that extracts member from the entry's archive into the target directory: by the
// format its content shows, else by its name (.ZIP, .ARJ); empty for an entry that is neither.
std::string ExtractionCommand(const FileTableEntry& entry, std::string_view member);

// Whether the entry has an extraction command at all: false for a file that is no archive.
bool HasExtractionCommand(const FileTableEntry& entry);
