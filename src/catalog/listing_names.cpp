#include "catalog/listing_names.h"

#include "catalog/listing_layout.h"
#include "platform/console/key_decoder.h"
#include "platform/text/cp437.h"
#include "runtime/host_lookups.h"
#include "runtime/run_report.h"
#include "runtime/run_state.h"

namespace {

constexpr char NoBreakBlank = '\xFF';

// Host names are UTF-8; the listing is code page 437, character for character.
std::optional<std::string> AsCodePage(std::string_view hostName) {
    std::string text;
    for (std::size_t i = 0; i < hostName.size();) {
        if (static_cast<unsigned char>(hostName[i]) < 0x80) {
            text.push_back(hostName[i++]);
            continue;
        }
        const KeyParse character = ParseUtf8Character(hostName.substr(i));
        if (character.Status != ParseStatus::Accepted || !character.Decoded) return std::nullopt;
        text.push_back(character.Decoded->First);
        i += character.Length;
    }
    // Look-alikes share a byte (Greek beta and the sharp s): only a name that reads back as
    // itself names the same host file.
    if (Cp437ToUtf8(text) != hostName) return std::nullopt;
    return text;
}

// "README.   ", the table's form of an extension-less name, is the DOS file "README.".
std::string SourceDosPath(const std::string& dosFileName) {
    std::string dosName = dosFileName;
    while (!dosName.empty() && dosName.back() == ' ') dosName.pop_back();
    return RunState.SourcePath + "\\" + dosName;
}

bool IsControlCode(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
}

}  // namespace

std::optional<std::string> CodePageFormOfHostName(std::string_view hostName) {
    if (hostName.empty()) return std::nullopt;
    std::optional<std::string> text = AsCodePage(hostName);
    if (!text) return std::nullopt;
    for (char c : *text)
        if (IsControlCode(c) || c == '"') return std::nullopt;
    return text;
}

std::optional<std::string> ListingFormOfHostName(std::string_view hostName) {
    std::optional<std::string> text = CodePageFormOfHostName(hostName);
    if (!text) return std::nullopt;
    // Importers take the name up to the first blank, or a quoted name whole.
    const bool hasBlank = text->find_first_of(std::string{' ', NoBreakBlank}) != std::string::npos;
    if (hasBlank) *text = '"' + *text + '"';
    if (text->size() > LongestListedName) return std::nullopt;
    return text;
}

std::string HostListedName(const std::string& dosFileName) {
    const std::optional<std::string> hostName = HostNameOf(SourceDosPath(dosFileName));
    if (!hostName) return dosFileName;
    return ListingFormOfHostName(*hostName).value_or(dosFileName);
}

std::string LayoutListedName(const ListingLayout& layout, const std::string& dosFileName) {
    const std::string dosPath = SourceDosPath(dosFileName);
    std::string dosName = dosPath.substr(RunState.SourcePath.size() + 1);
    if (dosName.ends_with('.')) dosName.pop_back();  // README. is the file README
    const std::optional<std::string> hostName = HostNameOf(dosPath);
    if (!hostName) return dosName;
    if (const std::optional<std::string> text = CodePageFormOfHostName(*hostName)) {
        const bool hasBlank =
            text->find_first_of(std::string{' ', NoBreakBlank}) != std::string::npos;
        std::string listed = hasBlank && layout.quotesBlanks ? '"' + *text + '"' : *text;
        if (listed.size() <= LongestListedName && layout.carriesName(*text)) return listed;
    }
    if (*hostName != dosName)
        ReportNotice({dosPath, HostPathOf(dosPath).value_or(std::string{}),
                      "listed as " + dosName,
                      "the " + std::string(layout.name) + " layout cannot carry the name " +
                          *hostName});
    return dosName;
}
