#include "catalog/listing_layout.h"

#include <algorithm>
#include <array>

#include "catalog/listing_writer.h"

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view NoDescriptionSentence = " No description available for this file.";
// A further line of the importers that want a mark: the bar in column 32, the text from 34, as
// the standard layout puts its text.
constexpr std::string_view MarkedIndent = "                               | ";
constexpr std::size_t StandardIndent = 33;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::string MarkedLines(const std::vector<std::string>& lines, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < lines.size(); ++i) {
        text += MarkedIndent;
        text += lines[i];
        text += LineEnd;
    }
    return text;
}

// --- standard: the entry line with size and date, the further lines indented by 33 blanks.

bool AnyName(std::string_view) { return true; }

std::string StandardEntry(const LayoutEntry& entry) {
    std::string text = EntryLineStart(entry.name, entry.sizeText, entry.dateText);
    if (!entry.described) return text + std::string(NoDescriptionSentence) + std::string(LineEnd);
    for (std::size_t i = 0; i < entry.lines.size(); ++i) {
        text += i == 0 ? std::string(1, ' ') : std::string(StandardIndent, ' ');
        text += entry.lines[i];
        text += LineEnd;
    }
    if (entry.lines.empty()) text += LineEnd;
    return text;
}

// --- synchronet: exec/addfiles.js takes a name of word characters, '-', '!', '#' and '.', then
// skips everything up to the first letter and takes the rest as the description; a further
// line is one with a '|' after blanks, and its text follows the blanks after the bar.

bool SynchronetName(std::string_view name) {
    if (name.empty() || !(IsAsciiLetter(name[0]) || IsAsciiDigit(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == '-' || c == '!' ||
               c == '#' || c == '.';
    });
}

// The first line goes on the entry line only when it starts with a letter, as the script would
// drop whatever comes before one, and fits the summary (LEN_FDESC, 58), as the script would
// wrap a longer one anew; otherwise it is a further line like the others. The blank after the
// name is always there: the script needs one after the name.
constexpr std::size_t SynchronetSummaryLength = 58;

std::string SynchronetEntry(const LayoutEntry& entry) {
    std::string text = entry.name + " ";
    std::size_t first = 0;
    if (!entry.lines.empty() && !entry.lines[0].empty() && IsAsciiLetter(entry.lines[0][0]) &&
        entry.lines[0].size() <= SynchronetSummaryLength) {
        text += entry.lines[0];
        first = 1;
    }
    text += LineEnd;
    return text + MarkedLines(entry.lines, first);
}

// --- maximus: FB takes the first word as the name (at most 12 characters, a line that starts
// with a blank, '-' or a byte above 126 being no entry) and joins every following line whose
// first character after blanks is '|' or '+' to the description.

bool MaximusName(std::string_view name) {
    if (name.empty() || name.size() > 12 || name[0] == '-') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > ' ' && byte < 127;
    });
}

// An empty first line followed by others is a further line of its own, so that the listing
// reads back with it.
std::string MaximusEntry(const LayoutEntry& entry) {
    std::string text = entry.name;
    const bool firstHasText = !entry.lines.empty() && !entry.lines[0].empty();
    if (firstHasText) text += " " + entry.lines[0];
    text += LineEnd;
    return text + MarkedLines(entry.lines, firstHasText ? 1 : 0);
}

// --- enigma: the importer's dialect with a download count: a name of up to 12 characters
// without white space, 2 to 14 blanks, "[0]", two blanks and the first line; each further line
// is 31 blanks, '|' and a blank, and its text is taken from column 34 as it stands.

bool EnigmaName(std::string_view name) {
    if (name.empty() || name.size() > 12) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0xFF;  // 0xFF is the no-break space, white space to it
    });
}

std::string EnigmaEntry(const LayoutEntry& entry) {
    std::string text = entry.name + std::string(14 - entry.name.size(), ' ') + "[0]  ";
    // The entry line needs text after "[0]"; the importer trims it, so a blank is an empty line.
    const bool firstHasText = !entry.lines.empty() && !entry.lines[0].empty();
    text += firstHasText ? entry.lines[0] : std::string(" ");
    text += LineEnd;
    return text + MarkedLines(entry.lines, 1);
}

// --- descript: one line a file, the name in double quotes when it has a blank, the lines joined
// by "\n" as text, and Ctrl-D with the byte C2 after it, the mark of a description in that form
// (ENiGMA's reader takes a line only with a Ctrl-D and a byte after it). A file without a
// description has no line.

bool DescriptName(std::string_view) { return true; }

std::string DescriptEntry(const LayoutEntry& entry) {
    std::string joined;
    for (std::size_t i = 0; i < entry.lines.size(); ++i) {
        if (i > 0) joined += "\\n";
        joined += entry.lines[i];
    }
    if (joined.empty()) return {};
    return entry.name + " " + joined + "\x04\xC2" + std::string(LineEnd);
}

constexpr std::array<ListingLayout, 5> Layouts = {{
    {"standard", "FILES.BBS", true, true, AnyName, true, {}, StandardEntry, ReadStandardEntries},
    // LEN_EXTDESC is 4,000 bytes in Synchronet 3.19 and 5,000 later; each line is stored with
    // its CR LF.
    {"synchronet", "FILES.BBS", false, false, SynchronetName, false, {4000, 2, false},
     SynchronetEntry, ReadMarkedEntries, OlderListingsFolder},
    // FB joins an entry into one line of at most 1,024 bytes; a further line that would not fit
    // is dropped with every line after it. FB indexes only the files the listing names, so the
    // older listing beside it is no file to it.
    {"maximus", "FILES.BBS", false, false, MaximusName, false, {1020, 1, true}, MaximusEntry,
     ReadMarkedEntries},
    {"enigma", "FILES.BBS", false, false, EnigmaName, false, {}, EnigmaEntry, ReadCountedEntries,
     OlderListingsFolder},
    {"descript", "DESCRIPT.ION", false, false, DescriptName, true, {}, DescriptEntry,
     ReadDescriptEntries, OlderListingsFolder},
}};

}  // namespace

std::span<const ListingLayout> ListingLayouts() { return Layouts; }

const ListingLayout* FindListingLayout(std::string_view name) {
    for (const ListingLayout& layout : Layouts)
        if (layout.name == name) return &layout;
    return nullptr;
}

const ListingLayout& StandardLayout() { return Layouts[0]; }

std::string ListingLayoutNames() {
    std::string names;
    for (const ListingLayout& layout : Layouts) {
        if (!names.empty()) names += ", ";
        names += layout.name;
    }
    return names;
}

void AppendSplitAtLineFeeds(std::vector<std::string>& lines, const std::string& text) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t feed = text.find('\n', start);
        if (feed == std::string::npos) break;
        lines.push_back(text.substr(start, feed - start));
        start = feed + 1;
        if (start < text.size() && text[start] == '\r') ++start;
    }
    lines.push_back(text.substr(start));
}

std::size_t LinesWithinLimit(const ListingLayout& layout, const LayoutEntry& entry,
                             std::size_t (*encodedSize)(std::string_view text)) {
    const DescriptionLimit& limit = layout.limit;
    if (limit.bytes == 0) return entry.lines.size();
    std::size_t used = limit.nameCounts ? encodedSize(entry.name) : 0;
    for (std::size_t i = 0; i < entry.lines.size(); ++i) {
        used += encodedSize(entry.lines[i]) + limit.lineOverhead;
        if (used > limit.bytes) return i;
    }
    return entry.lines.size();
}
