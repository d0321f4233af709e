// The options of `tavorin catalog`, one row each, and what a command line of them asks for. An
// option that is a setting names its environment variable, and giving it sets that variable for
// the run, so a setting is read the same way whichever of the two gave it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the command line asks of the catalogue run, besides the settings.
struct CatalogRequest {
    std::string Source;  // host directories, as given
    std::string Target;  // empty: the source
    std::string ListName = "FILES.BBS";
    bool ListGiven = false;  // --list given: else the layout's own list name (DESCRIPT.ION)
    bool ArchivesOnly = false;
    bool IncludeHeader = true;
    bool Recursive = false;
    bool Update = false;
    bool Quiet = false;
    int Jobs = 0;  // 0: one a processor
    bool HelpAsked = false;
};

enum class OptionValue {
    None,  // a flag
    Text,  // the next word, or the text after "="
    Path,  // a host path, made absolute as it is read: the run changes directories
};

struct CatalogOption {
    std::string_view Name;  // "--list"
    OptionValue Value;
    std::string_view ValueName;    // "NAME" in the help; for a setting's flag, the value it sets
    std::string_view Environment;  // the setting's variable; empty for an answer of this run
    std::string_view Summary;      // one line of the help
    // What an answer does with its value; a setting's row has none and sets its variable.
    void (*Apply)(CatalogRequest& request, const std::string& value);
};

std::span<const CatalogOption> CatalogOptions();

struct ParsedCatalogLine {
    CatalogRequest Request;
    std::string Error;  // set when the line cannot be read: a usage error
};

// Reads the words after "catalog"; sets the variables of the settings given as it goes.
ParsedCatalogLine ParseCatalogLine(std::span<char* const> words);

// The help of `tavorin catalog --help`: the usage and a line for each row.
std::string CatalogHelpText();
// The rows that are settings, as `tavorin --help` lists them: "TAVORIN_NAMES=host ...".
std::vector<std::string> SettingHelpLines();
