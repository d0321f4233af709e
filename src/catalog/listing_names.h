// The names the listing gives files when it names them by their host names (TAVORIN_NAMES=host),
// for importers that look each file up by its real name in the collection.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The longest name an entry line carries, its quotes included. Longer host names are listed by
// their DOS names: an importer's name field or line buffer seldom holds more.
inline constexpr std::size_t LongestListedName = 64;

// A host name as an entry line can carry it: as code page 437 text (the listing's character
// set, in which a typed name finds the same host file), in double quotes when it holds a blank.
// Nothing when it cannot be carried safely: a character the code page lacks or shows as a
// control code, invalid UTF-8, a double quote, or more than LongestListedName characters.
std::optional<std::string> ListingFormOfHostName(std::string_view hostName);

// The host name as code page 437 text, unquoted; nothing where ListingFormOfHostName gives
// nothing for a reason other than its length.
std::optional<std::string> CodePageFormOfHostName(std::string_view hostName);

// The name for the entry line of the table's FileName: the listing form of the host name of
// SourcePath + "\" + that name, or the DOS name itself when there is none.
std::string HostListedName(const std::string& dosFileName);

struct ListingLayout;
// The name a layout's entry line gives the table's FileName: the host name, which importers on
// Linux look up on disk, where the layout carries it (in double quotes with a blank, if the
// layout writes those); else the DOS name, and the run is told which file that is and why.
std::string LayoutListedName(const ListingLayout& layout, const std::string& dosFileName);
