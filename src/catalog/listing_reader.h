// An older listing read back, in any layout, for a run that keeps what an earlier one wrote
// (`tavorin catalog --update`): each entry's name, size and date texts and description lines.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct OlderEntry {
    std::string sizeText;  // as the listing shows them; empty where the layout writes none
    std::string dateText;
    bool described = false;  // the listing gives a description (it may have no line)
    std::vector<std::string> lines;  // code page 437, one line each
};

// By the name as the entry line gives it: a DOS name (the standard layout's "README." without
// its blanks) or a host name in code page 437, without quotes.
using OlderListing = std::map<std::string, OlderEntry>;

// The entries of a listing of that layout ("standard", "synchronet", ...), from the file's
// bytes; utf8: the listing was written with TAVORIN_ENCODING=utf-8. An unknown layout, or a
// line that is no entry of the layout (a header line, a line of something else), gives nothing.
// A later entry of a name replaces an earlier one.
OlderListing ReadOlderListing(std::string_view layoutName, std::string_view bytes, bool utf8);

// The readers of the layouts' rows, over the listing's lines in code page 437.
void ReadStandardEntries(const std::vector<std::string>& lines, OlderListing& into);
void ReadMarkedEntries(const std::vector<std::string>& lines, OlderListing& into);
void ReadCountedEntries(const std::vector<std::string>& lines, OlderListing& into);
void ReadDescriptEntries(const std::vector<std::string>& lines, OlderListing& into);
