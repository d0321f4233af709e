#include "catalog/listing_reader.h"

#include "catalog/listing_layout.h"
#include "platform/console/key_decoder.h"
#include "platform/text/cp437.h"

namespace {

constexpr std::string_view NoDescriptionSentence = " No description available for this file.";
constexpr std::string_view MarkedIndent = "                               | ";
constexpr std::size_t StandardIndent = 33;
constexpr std::size_t DateWidth = 10;

// UTF-8 back to code page 437, character for character; a character the code page lacks (which
// the program never writes) becomes '?'.
std::string Cp437Of(std::string_view utf8) {
    std::string text;
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            text.push_back(utf8[i++]);
            continue;
        }
        const KeyParse character = ParseUtf8Character(utf8.substr(i));
        if (character.Status != ParseStatus::Accepted || character.Length == 0) {
            text.push_back('?');
            ++i;
            continue;
        }
        text.push_back(character.Decoded ? character.Decoded->First : '?');
        i += character.Length;
    }
    return text;
}

std::vector<std::string> LinesOf(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find("\r\n", at);
        if (end == std::string_view::npos) end = bytes.size();
        lines.emplace_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

bool StartsAboveBlank(const std::string& line) {
    return !line.empty() && static_cast<unsigned char>(line[0]) > ' ';
}

// The name at the start of an entry line (in double quotes, or up to the first blank) and where
// the rest begins.
std::size_t TakeName(const std::string& line, std::string& name) {
    if (line.starts_with('"')) {
        const std::size_t close = line.find('"', 1);
        if (close != std::string::npos) {
            name = line.substr(1, close - 1);
            return close + 1;
        }
    }
    const std::size_t blank = line.find(' ');
    name = line.substr(0, blank);
    return blank == std::string::npos ? line.size() : blank;
}

}  // namespace

// The standard layout: the name, the size ending in column 22 (or one blank after a longer
// name), the date in ten columns, then " " and the first line, the sentence, or nothing; each
// further line after 33 blanks. The five header lines are skipped: none starts an entry.
void ReadStandardEntries(const std::vector<std::string>& lines, OlderListing& into) {
    OlderEntry* entry = nullptr;
    for (const std::string& line : lines) {
        if (entry && line.starts_with(std::string(StandardIndent, ' '))) {
            entry->lines.push_back(line.substr(StandardIndent));
            continue;
        }
        entry = nullptr;
        if (!StartsAboveBlank(line) || line.starts_with("=")) continue;
        std::string name;
        std::size_t at = TakeName(line, name);
        at = line.find_first_not_of(' ', at);
        if (at == std::string::npos) continue;
        const std::size_t sizeEnd = line.find(' ', at);
        const std::string size = line.substr(at, sizeEnd - at);
        if (size.empty() || size.find_first_not_of("0123456789,") != std::string::npos ||
            sizeEnd == std::string::npos)
            continue;  // no entry: the header's column titles, a line of something else
        OlderEntry& older = into[name];
        older = OlderEntry{size, line.substr(sizeEnd, DateWidth), true, {}};
        const std::string rest = sizeEnd + DateWidth < line.size()
                                     ? line.substr(sizeEnd + DateWidth)
                                     : std::string{};
        if (rest == NoDescriptionSentence) {
            older.described = false;
        } else if (!rest.empty()) {
            older.lines.push_back(rest.substr(1));
        }
        entry = &older;
    }
}

// The synchronet and maximus layouts: the name, a blank and the first line (or nothing), each
// further line after the bar of column 32 and its blank.
void ReadMarkedEntries(const std::vector<std::string>& lines, OlderListing& into) {
    OlderEntry* entry = nullptr;
    for (const std::string& line : lines) {
        if (entry && line.starts_with(MarkedIndent)) {
            entry->lines.push_back(line.substr(MarkedIndent.size()));
            entry->described = true;
            continue;
        }
        entry = nullptr;
        if (!StartsAboveBlank(line)) continue;
        std::string name;
        const std::size_t at = TakeName(line, name);
        OlderEntry& older = into[name];
        older = OlderEntry{};
        if (at + 1 < line.size()) {
            older.lines.push_back(line.substr(at + 1));
            older.described = true;
        }
        entry = &older;
    }
}

// The enigma layout: the name, blanks, "[0]", two blanks and the first line (a blank alone for
// none), each further line after the bar.
void ReadCountedEntries(const std::vector<std::string>& lines, OlderListing& into) {
    OlderEntry* entry = nullptr;
    for (const std::string& line : lines) {
        if (entry && line.starts_with(MarkedIndent)) {
            if (!entry->described) entry->lines.assign(1, std::string{});
            entry->lines.push_back(line.substr(MarkedIndent.size()));
            entry->described = true;
            continue;
        }
        entry = nullptr;
        if (!StartsAboveBlank(line)) continue;
        std::string name;
        TakeName(line, name);
        const std::size_t count = line.find("[0]  ");
        if (count == std::string::npos) continue;
        OlderEntry& older = into[name];
        older = OlderEntry{};
        const std::string first = line.substr(count + 5);
        if (first != " ") {
            older.lines.push_back(first);
            older.described = true;
        }
        entry = &older;
    }
}

// The descript layout: one line a file, the lines joined by "\n" up to the Ctrl-D.
void ReadDescriptEntries(const std::vector<std::string>& lines, OlderListing& into) {
    for (const std::string& line : lines) {
        if (!StartsAboveBlank(line)) continue;
        std::string name;
        const std::size_t at = TakeName(line, name);
        if (at + 1 >= line.size()) continue;
        const std::string text = line.substr(at + 1, line.find('\x04', at + 1) - at - 1);
        OlderEntry& older = into[name];
        older = OlderEntry{};
        older.described = true;
        std::size_t from = 0;
        for (std::size_t end; (end = text.find("\\n", from)) != std::string::npos; from = end + 2)
            older.lines.push_back(text.substr(from, end - from));
        older.lines.push_back(text.substr(from));
    }
}

OlderListing ReadOlderListing(std::string_view layoutName, std::string_view bytes, bool utf8) {
    OlderListing listing;
    const ListingLayout* layout = FindListingLayout(layoutName);
    if (!layout) return listing;
    const std::string cp437 = utf8 ? Cp437Of(bytes) : std::string(bytes);
    layout->readBack(LinesOf(cp437), listing);
    return listing;
}
