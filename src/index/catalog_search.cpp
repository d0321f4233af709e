/*
 * Turns the user's words into an FTS5 query, runs it over the catalogue's entries and prints each
 * hit as readable text or as a JSON line. Each word is quoted first, so that the MATCH expression
 * holds only literal tokens and prefix stars. SQLite marks the found words inside the description
 * with two control bytes; the code then picks the lines that carry a mark and turns the marks into
 * reverse video or drops them. Nothing is kept between calls, and the store is only read.
 */
#include "index/catalog_search.h"

#include <ctime>

#include "index/text_forms.h"
#include "platform/text/terminal_safe.h"

namespace {

// highlight() puts these around each word found; neither can be in the text it marks, which
// is the UTF-8 glyph form of the description (no control bytes).
constexpr char MarkOpen = '\x02';
// PrintSearch's SQL spells these two bytes as char(2) and char(3), so a change here must be made
// there too.
constexpr char MarkClose = '\x03';

// Text without a line feed, even empty text, gives one line, and a final line feed gives an empty
// last one: "a\nb" becomes "a" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

// A marked line for a reader: the marks as reverse video or left out, the text between them
// escaped as any outside text on a terminal is.
std::string ShownLine(const std::string& marked, bool withMarks) {
    std::string shown;
    std::string piece;
    for (const char c : marked) {
        if (c == MarkOpen || c == MarkClose) {
            // Each piece is escaped on its own, before the colour sequence is added, so the
            // sequence itself stays out of the escaping.
            shown += EscapedForTerminal(piece);
            piece.clear();
            if (withMarks) shown += c == MarkOpen ? "\x1b[7m" : "\x1b[27m";
        } else {
            piece += c;
        }
    }
    return shown + EscapedForTerminal(piece);
}

std::string Unmarked(const std::string& marked) {
    std::string text;
    for (const char c : marked)
        if (c != MarkOpen && c != MarkClose) text += c;
    return text;
}

}  // namespace

std::string ShownDateTime(std::int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// A quote inside a word is doubled and the prefix star goes outside the closing quote, where FTS5
// reads it as an operator: say"hi* becomes "say""hi"*. A lone * is kept as a literal. The space
// between tokens is FTS5's implicit AND.
std::string SearchQuery(const std::vector<std::string>& words) {
    std::string query;
    for (const std::string& word : words) {
        std::string token = word;
        const bool prefix = token.size() > 1 && token.back() == '*';
        if (prefix) token.pop_back();
        if (token.empty()) continue;
        std::string quoted = "\"";
        // The indexed name went through ValidUtf8 too, so both sides are compared in the same
        // form.
        for (const char c : ValidUtf8(token)) {
            quoted += c;
            if (c == '"') quoted += '"';
        }
        quoted += '"';
        if (prefix) quoted += '*';
        if (!query.empty()) query += ' ';
        query += quoted;
    }
    return query;
}

int PrintSearch(CatalogStore& store, const std::vector<std::string>& words, ResultStyle style,
                std::FILE* out) {
    const std::string query = SearchQuery(words);
    if (query.empty()) return 0;
    // highlight() counts columns from 0, so 1 is the description: an entry found by its name alone
    // has no marked lines. bm25() gives better matches lower values, hence the ascending order; a
    // name match weighs four times a description match, and the id settles ties.
    Statement hits(store.Db(),
                   "SELECT f.path, e.host_name, e.dos_name, e.size, e.modified, e.format, "
                   "e.found, highlight(entry_words, 1, char(2), char(3)) "
                   "FROM entry_words JOIN entries e ON e.id = entry_words.rowid "
                   "JOIN folders f ON f.id = e.folder "
                   "WHERE entry_words MATCH ?1 AND e.gone_run IS NULL "
                   "ORDER BY bm25(entry_words, 4.0, 1.0), e.id");
    hits.Bind(1, query);
    int count = 0;
    std::string text;
    while (hits.Step()) {
        ++count;
        const std::string folder = hits.Text(0);
        const std::string hostName = hits.Text(1);
        // SQLite's integers are signed; the cast undoes the one made when the size was stored.
        const auto size = static_cast<std::uint64_t>(hits.Integer(3));
        const std::int64_t modified = hits.Integer(4);
        std::vector<std::string> matching;
        for (const std::string& line : SplitLines(hits.Text(7)))
            if (line.find(MarkOpen) != std::string::npos) matching.push_back(line);
        text.clear();
        if (style == ResultStyle::Json) {
            text += "{\"folder\":" + JsonString(folder) + ",\"name\":" + JsonString(hostName) +
                    ",\"dos_name\":" + JsonString(hits.Text(2)) +
                    ",\"size\":" + std::to_string(size) +
                    ",\"modified\":" + std::to_string(modified) +
                    ",\"date\":" + JsonString(ShownDateTime(modified)) +
                    ",\"format\":" + JsonString(hits.Text(5)) +
                    ",\"description_found\":" + (hits.Integer(6) ? "true" : "false") +
                    ",\"lines\":[";
            for (std::size_t i = 0; i < matching.size(); ++i)
                text += (i ? "," : "") + JsonString(Unmarked(matching[i]));
            text += "]}\n";
        } else {
            const bool marks = style == ResultStyle::Marked;
            // The host name may hold bytes that are not UTF-8, so the path is made valid before it
            // is escaped.
            const std::string path = std::string(folder).append("/").append(hostName);
            text.append(EscapedForTerminal(ValidUtf8(path)))
                .append("  ")
                .append(GroupedNumber(size))
                .append("  ")
                .append(ShownDateTime(modified))
                .append("\n");
            for (const std::string& line : matching) text += "    " + ShownLine(line, marks) + "\n";
        }
        std::fwrite(text.data(), 1, text.size(), out);
    }
    return count;
}
