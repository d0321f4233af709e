#include "run/index_commands.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "index/catalog_duplicates.h"
#include "index/catalog_search.h"
#include "platform/text/terminal_safe.h"
#include "runtime/run_report.h"

namespace {

struct IndexCommandLine {
    std::string database;
    bool json = false;
    bool help = false;
    std::vector<std::string> words;
    std::string error;
};

// [--database FILE | --database=FILE] [--json] [--help] [--] WORDS...
IndexCommandLine ParseIndexCommandLine(std::span<char* const> arguments) {
    IndexCommandLine line;
    if (const char* database = std::getenv("TAVORIN_DATABASE")) line.database = database;
    bool options = true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && argument == "--json") {
            line.json = true;
        } else if (options && argument == "--help") {
            line.help = true;
        } else if (options && argument == "--database") {
            if (i + 1 == arguments.size()) {
                line.error = "--database needs a FILE";
                return line;
            }
            line.database = arguments[++i];
        } else if (options && argument.starts_with("--database=")) {
            line.database = argument.substr(std::string_view("--database=").size());
        } else if (options && argument.starts_with("--")) {
            line.error = "unknown option " + EscapedForTerminal(argument);
            return line;
        } else {
            line.words.emplace_back(argument);
        }
    }
    if (!line.help && line.database.empty())
        line.error = "no database: give --database FILE or set TAVORIN_DATABASE";
    return line;
}

int UsageError(const char* command, const std::string& error, const char* usage) {
    std::fprintf(stderr, "tavorin %s: %s\nUsage: %s\n", command, error.c_str(), usage);
    return ExitStatusOf(RunOutcome::Usage);
}

ResultStyle StyleFor(const IndexCommandLine& line) {
    if (line.json) return ResultStyle::Json;
    return ::isatty(STDOUT_FILENO) ? ResultStyle::Marked : ResultStyle::Plain;
}

// Runs the command over the opened database; a database that cannot be read is told, and the
// command ends as on an error no screen reports.
template <typename Body>
int WithDatabase(const char* command, const IndexCommandLine& line, Body body) {
    try {
        CatalogStore store = CatalogStore::OpenToRead(line.database);
        return body(store);
    } catch (const IndexError& failure) {
        std::fprintf(stderr, "tavorin %s: %s: %s\n", command,
                     EscapedForTerminal(line.database).c_str(),
                     EscapedForTerminal(failure.what()).c_str());
        return ExitStatusOf(RunOutcome::RunTimeError);
    }
}

constexpr const char* SearchUsage = "tavorin search [--database FILE] [--json] WORDS...";
constexpr const char* DuplicatesUsage = "tavorin duplicates [--database FILE] [--json]";

}  // namespace

int SearchCommand(std::span<char* const> words) {
    const IndexCommandLine line = ParseIndexCommandLine(words);
    if (line.help) {
        std::printf(
            "Usage: %s\n\n"
            "Finds the catalogued entries whose names or descriptions hold every word, best\n"
            "matches first: folder and name, size, date, and the description lines that\n"
            "match. A word ending in * matches as a prefix; letter case and accents do not\n"
            "count. On a terminal the words found are marked.\n\n"
            " --database FILE  the database (default: TAVORIN_DATABASE)\n"
            " --json           one JSON object a line\n\n"
            "Exit status: 0 when something was found, 5 when nothing was, 1 when the\n"
            "database could not be read (the reason on standard error).\n",
            SearchUsage);
        return 0;
    }
    if (!line.error.empty()) return UsageError("search", line.error, SearchUsage);
    if (line.words.empty()) return UsageError("search", "no words to search for", SearchUsage);
    return WithDatabase("search", line, [&](CatalogStore& store) {
        const int found = PrintSearch(store, line.words, StyleFor(line), stdout);
        return found > 0 ? 0 : ExitStatusOf(RunOutcome::NothingToList);
    });
}

int DuplicatesCommand(std::span<char* const> words) {
    const IndexCommandLine line = ParseIndexCommandLine(words);
    if (line.help) {
        std::printf(
            "Usage: %s\n\n"
            "Lists the files the catalogue holds in more than one place (the same SHA-256),\n"
            "then the different archives that carry the same description, each group with\n"
            "its sizes and the space its copies take, costliest first.\n\n"
            " --database FILE  the database (default: TAVORIN_DATABASE)\n"
            " --json           one JSON object a group\n\n"
            "Exit status: 0, or 1 when the database could not be read (the reason on\n"
            "standard error).\n",
            DuplicatesUsage);
        return 0;
    }
    if (!line.error.empty()) return UsageError("duplicates", line.error, DuplicatesUsage);
    if (!line.words.empty())
        return UsageError("duplicates", "unexpected word " + EscapedForTerminal(line.words[0]),
                          DuplicatesUsage);
    return WithDatabase("duplicates", line, [&](CatalogStore& store) {
        PrintDuplicates(store, StyleFor(line), stdout);
        return 0;
    });
}
