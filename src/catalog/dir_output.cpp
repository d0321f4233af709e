#include "catalog/dir_output.h"

#include <string_view>

namespace {

std::string_view WithoutTrailingBlanks(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.remove_suffix(1);
    return line;
}

std::string_view WithoutLeadingBlanks(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\0')) line.remove_prefix(1);
    return line;
}

}  // namespace

bool EndsCompleteDirOutput(const std::string& lineBefore, const std::string& lastLine) {
    const std::string_view last = WithoutTrailingBlanks(lastLine);
    if (WithoutLeadingBlanks(last) == "File not found") return true;
    // "        2 file(s)         13,579 bytes", then "          91,234,304 bytes free"
    const std::string_view totals = WithoutTrailingBlanks(lineBefore);
    return totals.find(" file(s) ") != std::string_view::npos && totals.ends_with(" bytes") &&
           last.ends_with(" bytes free");
}
