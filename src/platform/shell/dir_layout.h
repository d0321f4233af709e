// The lines of a directory listing in the classic DOS layout, column for column: the base name
// in columns 1-8, the extension in 10-12, the size ending in column 26, the date mm-dd-yy in
// 28-35 and the 12-hour time hh:mma in 38-43.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/directory_listing.h"

// 1234567 as "1,234,567".
std::string GroupedNumber(std::uint64_t value);

// The size as the columns 18-26 hold it: with digit group separators when that fits nine
// characters, else without, else in whole kilobytes ("976562K"), else in whole megabytes.
std::string SizeText(std::uint64_t size);

// One line of the listing, without its line end.
std::string EntryLine(const DirectoryEntry& entry);

// "        2 file(s)         13,579 bytes"
std::string FileTotalLine(std::size_t files, std::uint64_t bytes);
// "                     91,234,304 bytes free"
std::string FreeBytesLine(std::uint64_t freeBytes);
