#include "platform/dos/dos_path.h"

#include <algorithm>
#include <array>

namespace {

// Every name of every path goes through this test, a byte at a time: one look in a table.
constexpr std::array<bool, 256> kForbidden = [] {
    std::array<bool, 256> forbidden{};
    for (int c = 0; c < 32; ++c) forbidden[static_cast<std::size_t>(c)] = true;
    forbidden[127] = true;
    for (const char c : std::string_view("\"*+,/:;<=>?[]|"))
        forbidden[static_cast<unsigned char>(c)] = true;
    return forbidden;
}();

}  // namespace

bool IsForbiddenInDosName(unsigned char c) { return kForbidden[c]; }

std::string_view DosNameForm(std::string_view name) {
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.size() > 1 && name.back() == '.' && name.find('.') == name.size() - 1) {
        name.remove_suffix(1);
    }
    return name;
}

bool IsDosNameForm(std::string_view name) {
    name = DosNameForm(name);
    const auto dot = name.find('.');
    if (dot == std::string_view::npos) return !name.empty() && name.size() <= 8;
    const std::string_view extension = name.substr(dot + 1);
    return dot >= 1 && dot <= 8 && extension.size() <= 3 &&
           extension.find('.') == std::string_view::npos;
}

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

DosStatus CheckComponent(std::string_view name) {
    const bool allDots = std::all_of(name.begin(), name.end(), [](char c) { return c == '.'; });
    if (allDots && name.size() > 2) return ErrorCode::BadFileName;
    for (char c : name) {
        if (IsForbiddenInDosName(static_cast<unsigned char>(c))) return ErrorCode::BadFileName;
    }
    return {};
}

}  // namespace

DosResult<DosPath> ParseDosPath(std::string_view text) {
    if (text.empty()) return ErrorCode::BadFileName;
    DosPath path;
    if (text.size() >= 2 && text[1] == ':') {
        if (!IsLetter(text[0])) return ErrorCode::BadFileName;
        path.drive = static_cast<char>(text[0] & ~0x20);
        text.remove_prefix(2);
    }
    path.absolute = !text.empty() && text.front() == '\\';
    path.components.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\\')) + 1);
    // Empty names, as in a doubled or a trailing "\", are passed over.
    while (!text.empty()) {
        const auto end = text.find('\\');
        const std::string_view name = text.substr(0, end);
        if (!name.empty()) {
            if (const DosStatus status = CheckComponent(name); !status) return status.Error();
            path.components.emplace_back(name);
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return path;
}
