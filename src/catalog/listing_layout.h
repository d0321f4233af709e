// The layouts a listing can be written in: the standard one, and one for each family of BBS
// importers, written to what that importer's own reader takes back whole. A layout is a row of
// one table; the listing writer knows none of them by name.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/listing_reader.h"

// One entry as a layout writes it.
struct LayoutEntry {
    std::string name;      // as the listing gives it, code page 437 (quoted where the row says)
    std::string sizeText;  // the size and date as the file table holds them
    std::string dateText;
    bool described = false;          // a description file was found; it may hold no line
    std::vector<std::string> lines;  // the description, one line each, no line feed inside
};

// How much of a description an importer keeps, in the listing's bytes: at most `bytes` for the
// lines, each counted with `lineOverhead` more, and the name as well when nameCounts. A
// description that would go beyond is cut after its last line that fits.
struct DescriptionLimit {
    std::size_t bytes = 0;  // 0: the importer keeps any length
    std::size_t lineOverhead = 0;
    bool nameCounts = false;
};

struct ListingLayout {
    std::string_view name;             // the value of the setting
    std::string_view offeredListName;  // the list name the dialogue offers
    // The standard layout writes each part of an entry the moment the entry loop hands it on, so
    // that a run ended early leaves the entry in hand cut short; every other layout needs the
    // whole entry first and writes it in one piece, or not at all.
    bool streams;
    // The header lines would read as files to these importers: only the standard layout has one.
    bool writesHeader;
    // The host name (code page 437, unquoted) as the importer takes it back whole; a name it
    // cannot take is listed by its DOS name, and the run says so.
    bool (*carriesName)(std::string_view name);
    bool quotesBlanks;  // a name with a blank is written in double quotes
    DescriptionLimit limit;
    // The entry's bytes in code page 437, every line ended by CR LF; empty when the layout writes
    // no line for the entry.
    std::string (*entryText)(const LayoutEntry& entry);
    // Reads the entries of an older listing of the layout back.
    void (*readBack)(const std::vector<std::string>& lines, OlderListing& into);
    // Where the older listing is kept when the listing goes into the folder it lists: empty,
    // beside the new one under the backup name; otherwise this subfolder (a DOS name), which the
    // importer's folder scan passes over, where a backup name beside would be offered as a file.
    std::string_view olderListingFolder = {};
};

// The subfolder the layouts that keep the older listing apart keep it in.
inline constexpr std::string_view OlderListingsFolder = "OLDLIST";

std::span<const ListingLayout> ListingLayouts();
// The row of that name, or nothing.
const ListingLayout* FindListingLayout(std::string_view name);
const ListingLayout& StandardLayout();
// The names of every layout, separated by ", ", for messages and the help.
std::string ListingLayoutNames();

// The lines of a description line that holds line feeds: each line feed ends a line, and a
// carriage return right after it goes with it. An importer reads them as lines of their own.
void AppendSplitAtLineFeeds(std::vector<std::string>& lines, const std::string& text);
// How many of the entry's lines the layout's limit keeps; `encodedSize` gives a text's size in
// the listing's bytes.
std::size_t LinesWithinLimit(const ListingLayout& layout, const LayoutEntry& entry,
                             std::size_t (*encodedSize)(std::string_view text));
