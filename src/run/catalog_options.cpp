#include "run/catalog_options.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace {

void SetList(CatalogRequest& request, const std::string& value) {
    request.ListName = value;
    request.ListGiven = true;
}
void SetArchivesOnly(CatalogRequest& request, const std::string&) { request.ArchivesOnly = true; }
void SetNoHeader(CatalogRequest& request, const std::string&) { request.IncludeHeader = false; }
void SetHelp(CatalogRequest& request, const std::string&) { request.HelpAsked = true; }
void SetRecursive(CatalogRequest& request, const std::string&) { request.Recursive = true; }
void SetQuiet(CatalogRequest& request, const std::string&) { request.Quiet = true; }

void SetJobs(CatalogRequest& request, const std::string& value) {
    int jobs = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), jobs);
    // 0, and what is not a whole number, is refused as the line is checked.
    const bool whole = error == std::errc{} && end == value.data() + value.size();
    request.Jobs = whole && jobs >= 1 ? jobs : -1;
}

// New rows go here; the help, `tavorin --help`, the README and the man page list every one
// (a test holds the last two to it).
constexpr CatalogOption Options[] = {
    {"--list", OptionValue::Text, "NAME", "", "the listing's name (default FILES.BBS)", SetList},
    {"--archives-only", OptionValue::None, "", "", "list only the .ZIP and .ARJ archives",
     SetArchivesOnly},
    {"--no-header", OptionValue::None, "", "", "write no header above the entries", SetNoHeader},
    {"--recursive", OptionValue::None, "", "", "a listing for every folder of the tree",
     SetRecursive},
    {"--jobs", OptionValue::Text, "N", "", "folders catalogued at once (default: processors)",
     SetJobs},
    {"--quiet", OptionValue::None, "", "", "no progress and no summary on standard error",
     SetQuiet},
    {"--update", OptionValue::None, "1", "TAVORIN_UPDATE",
     "unchanged files keep their entries of the older listing", nullptr},
    {"--names", OptionValue::Text, "host", "TAVORIN_NAMES",
     "the listing names files by their host names", nullptr},
    {"--line-ends", OptionValue::Text, "lf", "TAVORIN_LINE_ENDS",
     "a lone line feed ends a description line too", nullptr},
    {"--layout", OptionValue::Text, "NAME", "TAVORIN_LAYOUT",
     "listing layout: synchronet, maximus, enigma or descript", nullptr},
    {"--encoding", OptionValue::Text, "utf-8", "TAVORIN_ENCODING",
     "the listing in UTF-8 instead of code page 437", nullptr},
    {"--formats", OptionValue::Text, "all", "TAVORIN_FORMATS",
     "every archive format, by content, and DESC.SDI", nullptr},
    {"--database", OptionValue::Path, "FILE", "TAVORIN_DATABASE",
     "keeps each folder's entries in the SQLite database FILE", nullptr},
    {"--html", OptionValue::Path, "DIR", "TAVORIN_HTML",
     "writes a web index of the database's folders into DIR", nullptr},
    {"--help", OptionValue::None, "", "", "this help", SetHelp},
};

const CatalogOption* FindOption(std::string_view name) {
    for (const CatalogOption& option : Options)
        if (option.Name == name) return &option;
    return nullptr;
}

constexpr std::size_t HelpColumn = 22;

// A note after a help line, on a line of its own when the line would pass column 79.
std::string WithinLine(const std::string& line, const std::string& note, std::size_t column) {
    if (line.size() + 1 + note.size() < 80) return " " + note;
    return "\n" + std::string(column, ' ') + note;
}

std::string Absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// The words of the line, each option taken with its value; the rest are SOURCE and TARGET.
std::string ReadWords(std::span<char* const> words, CatalogRequest& request,
                      std::vector<std::string>& operands) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string word = words[i];
        if (optionsEnded || word.size() < 2 || word.compare(0, 2, "--") != 0) {
            operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = word.find('=');
        const CatalogOption* option = FindOption(word.substr(0, equals));
        if (!option) return "unknown option " + word.substr(0, equals);
        std::string value;
        if (option->Value == OptionValue::None) {
            if (equals != std::string::npos) return std::string(option->Name) + " takes no value";
            value = option->ValueName;  // a setting's flag sets its variable to this
        } else if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            value = words[++i];
        } else {
            return std::string(option->Name) + " needs a value (" + std::string(option->ValueName) +
                   ")";
        }
        if (option->Value == OptionValue::Path && !value.empty()) value = Absolute(value);
        if (option->Apply) {
            option->Apply(request, value);
        } else {
            ::setenv(std::string(option->Environment).c_str(), value.c_str(), 1);
        }
    }
    return {};
}

}  // namespace

std::span<const CatalogOption> CatalogOptions() { return Options; }

ParsedCatalogLine ParseCatalogLine(std::span<char* const> words) {
    ParsedCatalogLine parsed;
    CatalogRequest& request = parsed.Request;
    std::vector<std::string> operands;
    parsed.Error = ReadWords(words, request, operands);
    if (!parsed.Error.empty() || request.HelpAsked) return parsed;
    if (operands.empty()) {
        parsed.Error = "no SOURCE folder given";
    } else if (operands.size() > 2) {
        parsed.Error = "one SOURCE and at most one TARGET, not " + operands[2];
    } else if (request.ListName.empty()) {
        parsed.Error = "--list needs a name";
    } else if (request.Jobs < 0) {
        parsed.Error = "--jobs needs a whole number of at least 1";
    } else {
        request.Source = operands[0];
        request.Target = operands.size() == 2 ? operands[1] : std::string();
    }
    return parsed;
}

std::string CatalogHelpText() {
    std::string text =
        "Usage: tavorin catalog [OPTIONS] SOURCE [TARGET]\n"
        "\n"
        "Catalogues the host folder SOURCE into a listing in TARGET (default: SOURCE), as the\n"
        "interactive program does for the same folders and answers.\n"
        "\n"
        "Options:\n";
    for (const CatalogOption& option : Options) {
        std::string line = "  " + std::string(option.Name);
        if (option.Value != OptionValue::None) line += " " + std::string(option.ValueName);
        line.resize(std::max<std::size_t>(line.size() + 1, HelpColumn), ' ');
        line += option.Summary;
        if (!option.Environment.empty())
            line += WithinLine(line, "(" + std::string(option.Environment) + ")", HelpColumn);
        text += line + "\n";
    }
    return text;
}

std::vector<std::string> SettingHelpLines() {
    std::vector<std::string> lines;
    for (const CatalogOption& option : Options) {
        if (option.Environment.empty()) continue;
        std::string line =
            " " + std::string(option.Environment) + "=" + std::string(option.ValueName);
        line.resize(std::max<std::size_t>(line.size() + 1, 24), ' ');
        line += option.Summary;
        lines.push_back(line + WithinLine(line, "(" + std::string(option.Name) + ")", 24));
    }
    return lines;
}
