#include "platform/dos/short_name.h"

#include <algorithm>

#include "platform/ascii_case.h"

bool IsShortNameCharacter(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

bool IsValidShortName(std::string_view name) {
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string_view::npos && (extension.empty() || extension.size() > 3)) {
        return false;
    }
    const auto valid = [](char c) { return IsShortNameCharacter(static_cast<unsigned char>(c)); };
    return std::all_of(base.begin(), base.end(), valid) &&
           std::all_of(extension.begin(), extension.end(), valid);
}

namespace {

// Blanks and dots vanish; anything else outside the set, UTF-8 bytes included, becomes "_".
std::string CleanPart(std::string_view part) {
    std::string clean;
    for (char c : part) {
        if (c == ' ' || c == '.') continue;
        clean.push_back(IsShortNameCharacter(static_cast<unsigned char>(c)) ? UpperAscii(c) : '_');
    }
    return clean;
}

}  // namespace

AliasStem MakeAliasStem(std::string_view hostName) {
    const auto first = hostName.find_first_not_of('.');
    const std::string_view rest =
        first == std::string_view::npos ? std::string_view() : hostName.substr(first);
    const auto lastDot = rest.rfind('.');
    AliasStem stem;
    if (lastDot == std::string_view::npos) {
        stem.base = CleanPart(rest);
    } else {
        stem.base = CleanPart(rest.substr(0, lastDot));
        stem.extension = CleanPart(rest.substr(lastDot + 1)).substr(0, 3);
    }
    return stem;
}

std::string AliasName(const AliasStem& stem, unsigned number) {
    const std::string tail = "~" + std::to_string(number);
    const std::size_t room = tail.size() < 8 ? 8 - tail.size() : 0;
    std::string name = stem.base.substr(0, room) + tail;
    if (!stem.extension.empty()) name += "." + stem.extension;
    return name;
}
