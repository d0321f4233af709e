#include "index/web_index.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "index/catalog_search.h"
#include "index/stale_web_pages.h"
#include "index/text_forms.h"
#include "index/web_assets.h"
#include "platform/posix/pending_file.h"
#include "platform/posix/write_all.h"

namespace {

struct Folder {
    std::int64_t id = 0;
    std::string path;
    std::string shown;  // the path below the folders' common parent
    std::string page;
    int entries = 0;
    int archives = 0;
    int described = 0;
    std::uint64_t bytes = 0;
};

std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

void WriteFile(HostFileSystem& fs, const std::string& directory, const std::string& name,
               std::string_view text) {
    PendingFile file(fs, directory);
    int error = file.Error();
    if (error == 0) error = WriteAll(fs, file.Fd(), text);
    if (error == 0) error = file.Commit(directory + "/" + name);
    if (error != 0) throw IndexError(directory + "/" + name + ": " + std::strerror(error));
}

// Every folder's path shown below the parent of their common prefix, so the last common
// component stays as a heading ("files/games", "files/tools").
void NameFolders(std::vector<Folder>& folders) {
    if (folders.empty()) return;
    std::vector<std::string> common = Components(folders.front().path);
    for (const Folder& folder : folders) {
        const std::vector<std::string> parts = Components(folder.path);
        std::size_t same = 0;
        while (same < common.size() && same < parts.size() && common[same] == parts[same]) ++same;
        common.resize(same);
    }
    const std::size_t keep = common.empty() ? 0 : common.size() - 1;
    for (Folder& folder : folders) {
        const std::vector<std::string> parts = Components(folder.path);
        std::string shown;
        for (std::size_t i = keep; i < parts.size(); ++i) shown += (shown.empty() ? "" : "/") + parts[i];
        folder.shown = shown.empty() ? "/" : shown;
        folder.page = "folder-" + std::to_string(folder.id) + ".html";
    }
}

std::string PageHead(const std::string& title, const std::string& heading) {
    return std::string(WebPageMark) +
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
           "script-src 'self'; style-src 'self'; img-src 'self'\">\n"
           "<title>" + title + "</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n"
           "<script src=\"search.js\" defer></script>\n</head>\n<body>\n<h1>" + heading +
           "</h1>\n";
}

constexpr const char* SearchBox =
    "<form class=\"search\" role=\"search\" onsubmit=\"return false\">\n"
    "<input type=\"search\" id=\"search\" data-index=\"words.js\" placeholder=\"Search names "
    "and descriptions\" aria-label=\"Search names and descriptions\" autocomplete=\"off\">\n"
    "<div id=\"hitcount\" class=\"count\" aria-live=\"polite\"></div>\n"
    "<ol id=\"hits\" class=\"hits\"></ol>\n</form>\n";

// The table's texts carry the listing's blanks around them; the page's columns place them.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsWordByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           c >= 0x80;
}

// The distinct words of a text for the search index, in their first order. Art and
// punctuation carry nothing to search for.
std::string WordsOf(const std::string& text) {
    std::string words;
    std::unordered_set<std::string> seen;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && !IsWordByte(static_cast<unsigned char>(text[at]))) ++at;
        std::size_t end = at;
        while (end < text.size() && IsWordByte(static_cast<unsigned char>(text[end]))) ++end;
        if (end > at) {
            std::string word = text.substr(at, end - at);
            // A run of non-ASCII glyphs (box drawing, shades) is art, not a word.
            bool letters = false;
            for (const char c : word) letters = letters || static_cast<unsigned char>(c) < 0x80;
            if (letters && seen.insert(word).second) {
                if (!words.empty()) words += ' ';
                words += word;
            }
        }
        at = end;
    }
    return words;
}

}  // namespace

std::string RelativePath(const std::string& from, const std::string& to) {
    const std::vector<std::string> a = Components(from);
    const std::vector<std::string> b = Components(to);
    std::size_t same = 0;
    while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
    std::string path;
    for (std::size_t i = same; i < a.size(); ++i) path += "../";
    for (std::size_t i = same; i < b.size(); ++i) path += b[i] + "/";
    if (!path.empty()) path.pop_back();
    return path.empty() ? "." : path;
}

WebIndexTotals WriteWebIndex(CatalogStore& store, const std::string& directory,
                             HostFileSystem& fs) {
    Database& db = store.Db();
    std::vector<Folder> folders;
    {
        Statement rows(db,
                       "SELECT f.id, f.path, count(*), sum(e.format <> ''), sum(e.found), "
                       "sum(e.size) FROM folders f JOIN entries e ON e.folder = f.id "
                       "WHERE e.gone_run IS NULL GROUP BY f.id ORDER BY f.path");
        while (rows.Step()) {
            Folder folder;
            folder.id = rows.Integer(0);
            folder.path = rows.Text(1);
            folder.entries = static_cast<int>(rows.Integer(2));
            folder.archives = static_cast<int>(rows.Integer(3));
            folder.described = static_cast<int>(rows.Integer(4));
            folder.bytes = static_cast<std::uint64_t>(rows.Integer(5));
            folders.push_back(std::move(folder));
        }
    }
    NameFolders(folders);

    WebIndexTotals totals;
    std::string words = "tavorinWords({\"pages\":[";
    for (std::size_t i = 0; i < folders.size(); ++i)
        words += (i ? "," : "") + JsonString(folders[i].page);
    words += "],\"folders\":[";
    for (std::size_t i = 0; i < folders.size(); ++i)
        words += (i ? "," : "") + JsonString(folders[i].shown);
    words += "],\"entries\":[\n";

    Statement rows(db,
                   "SELECT number, host_name, dos_name, size_text, date_text, found, "
                   "missing_reason, description_utf8 FROM entries "
                   "WHERE folder = ? AND gone_run IS NULL ORDER BY number, id");
    bool firstWord = true;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const Folder& folder = folders[i];
        const std::string shown = HtmlEscaped(folder.shown);
        const std::string link = UrlPath(RelativePath(directory, folder.path));
        std::string page = PageHead(shown, shown) +
                           "<nav><a href=\"index.html\">All folders</a> <span class=\"count\">" +
                           std::to_string(folder.entries) + " files, " +
                           std::to_string(folder.described) + " described</span></nav>\n" +
                           SearchBox + "<main class=\"listing\">\n";
        rows.Bind(1, folder.id);
        while (rows.Step()) {
            const std::string number = std::to_string(rows.Integer(0));
            const std::string hostName = rows.Text(1);
            const std::string dosName = rows.Text(2);
            const std::string description = rows.Text(7);
            page.append("<div class=\"entry\" id=\"n")
                .append(number)
                .append("\"><a class=\"name\" href=\"")
                .append(link)
                .append("/")
                .append(UrlPath(hostName))
                .append("\"");
            if (Trimmed(dosName) != hostName) page += " title=\"" + HtmlEscaped(Trimmed(dosName)) + "\"";
            page += ">" + HtmlEscaped(hostName) + "</a><span class=\"size\">" +
                    HtmlEscaped(Trimmed(rows.Text(3))) + "</span><span class=\"date\">" +
                    HtmlEscaped(Trimmed(rows.Text(4))) + "</span>";
            if (rows.Integer(5)) {
                page += "<pre class=\"desc\">" + HtmlEscaped(description) + "</pre>";
            } else {
                const std::string reason = rows.Text(6);
                page += "<pre class=\"desc missing\"";
                if (!reason.empty()) page += " title=\"" + HtmlEscaped(reason) + "\"";
                page += ">No description available for this file.</pre>";
            }
            page += "</div>\n";
            words += std::string(firstWord ? "" : ",\n") + "[" + std::to_string(i) + "," +
                     number + "," + JsonString(hostName) + "," +
                     JsonString(WordsOf(description)) + "]";
            firstWord = false;
            ++totals.entries;
        }
        rows.Reset();
        page += "</main>\n</body>\n</html>\n";
        WriteFile(fs, directory, folder.page, page);
        ++totals.folders;
    }
    words += "\n]});\n";

    std::string index = PageHead("File index", "File index") + SearchBox +
                        "<table class=\"folders\">\n<thead><tr><th>Folder</th><th>Files</th>"
                        "<th>Archives</th><th>Described</th><th>Bytes</th></tr></thead>\n<tbody>\n";
    for (const Folder& folder : folders) {
        // A long path may break after each of its slashes on a narrow screen.
        std::string shown = HtmlEscaped(folder.shown);
        for (std::size_t at = shown.find('/'); at != std::string::npos; at = shown.find('/', at + 6))
            shown.insert(at + 1, "<wbr>");
        index += "<tr><td><a href=\"" + folder.page + "\">" + shown +
                 "</a></td><td>" + std::to_string(folder.entries) + "</td><td>" +
                 std::to_string(folder.archives) + "</td><td>" + std::to_string(folder.described) +
                 "</td><td>" + GroupedNumber(folder.bytes) + "</td></tr>\n";
    }
    index += "</tbody>\n</table>\n</body>\n</html>\n";

    WriteFile(fs, directory, "style.css", WebStyleSheet);
    WriteFile(fs, directory, "search.js", WebSearchScript);
    WriteFile(fs, directory, "words.js", words);
    WriteFile(fs, directory, "index.html", index);
    std::unordered_set<std::string> pages;
    for (const Folder& folder : folders) pages.insert(folder.page);
    RemoveStaleFolderPages(fs, directory, pages);
    return totals;
}
