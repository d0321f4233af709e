#include "platform/dos/inherited_directories.h"

#include <string_view>

#include "platform/error_code.h"

namespace {

std::string VariableName(char letter) { return std::string("TAVORIN_CWD_") + letter; }

// Why a value cannot be the drive's current directory, or empty when it has been made current.
// The value is joined to the drive's letter, so it names no other drive, and the resolution
// keeps every path inside the drive's host directory.
std::string Take(DosMachine& dos, char letter, const std::string& value) {
    if (!dos.DriveExists(letter)) return std::string("drive ") + letter + ": is not mapped";
    const std::string atRoot = std::string("; drive ") + letter + ": stays at its root";
    if (value.front() != '\\' || value.find(':') != std::string::npos) {
        return "not a path from the drive's root" + atRoot;
    }
    const DosStatus status = dos.ChangeDirectory(std::string(1, letter) + ":" + value);
    if (!status) return std::string(ErrorMessage(status.Error())) + atRoot;
    return {};
}

}  // namespace

std::vector<std::string> CurrentDirectoryEnvironment(DosMachine& dos) {
    std::vector<std::string> entries;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (!dos.DriveExists(letter)) continue;
        const DosResult<std::string> directory = dos.CurrentDirectory(letter - 'A' + 1);
        if (directory) entries.push_back(VariableName(letter) + "=\\" + directory.Value());
    }
    return entries;
}

std::vector<std::string> CurrentDirectoryVariableNames() {
    std::vector<std::string> names;
    for (char letter = 'A'; letter <= 'Z'; ++letter) names.push_back(VariableName(letter));
    return names;
}

std::vector<std::string> TakeInheritedDirectories(DosMachine& dos,
                                                  const EnvironmentLookup& environment) {
    std::vector<std::string> refusals;
    const char current = static_cast<char>('A' + dos.CurrentDrive());
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::optional<std::string> value = environment(VariableName(letter));
        if (!value || value->empty() || letter == current) continue;
        const std::string refusal = Take(dos, letter, *value);
        if (refusal.empty()) continue;
        refusals.push_back(VariableName(letter) + "=" + *value + ": " + refusal);
    }
    return refusals;
}
