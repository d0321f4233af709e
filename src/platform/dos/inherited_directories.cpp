/*
 * Turns a DosMachine's current and held directories into NAME=value strings for a child's
 * environment, and applies such values to the machine of the program that inherits them.
 * VariableName and HeldDirectoriesVariable give the writing and reading sides the same names. The
 * readers apply one drive or one entry at a time and collect the refusals as text, so a bad value
 * does not stop those after it.
 */
#include "platform/dos/inherited_directories.h"

#include <charconv>
#include <string_view>

#include "platform/error_code.h"

namespace {

std::string VariableName(char letter) { return std::string("TAVORIN_CWD_") + letter; }

// Why a value cannot be the drive's current directory, or empty when it has been made current.
// The value is joined to the drive's letter, so it names no other drive, and the resolution
// keeps every path inside the drive's host directory.
std::string Take(DosMachine& dos, char letter, const std::string& value) {
    // Tested before atRoot is built, since an unmapped drive has no root to stay at.
    if (!dos.DriveExists(letter)) return std::string("drive ") + letter + ": is not mapped";
    const std::string atRoot = std::string("; drive ") + letter + ": stays at its root";
    // front() needs a non-empty value, which TakeInheritedDirectories ensures. For drive D, "\SRC"
    // becomes "D:\SRC", while "SRC" and "\C:\SRC" are refused here.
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
        // CurrentDirectory counts drives from 1, so 'C' gives 3.
        const DosResult<std::string> directory = dos.CurrentDirectory(letter - 'A' + 1);
        // The backslash is added here, so an empty directory text is written as "\", which Take
        // accepts.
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
    // CurrentDrive counts from 0, unlike the number passed to CurrentDirectory.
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

std::vector<std::string> HeldDirectoryEnvironment(const DosMachine& dos) {
    if (dos.HeldFolders().empty()) return {};
    std::string value;
    for (const DosMachine::HeldFolder& held : dos.HeldFolders()) {
        // The value is non-empty once one folder is written, so the separator falls only between
        // entries.
        if (!value.empty()) value += ';';
        value += held.dosPath + "=" + std::to_string(held.identity.device) + "," +
                 std::to_string(held.identity.inode);
    }
    return {std::string(HeldDirectoriesVariable) + "=" + value};
}

namespace {

bool ParseNumber(std::string_view text, std::uint64_t& number) {
    // from_chars stops at the first character that is no digit, so "12x" parses as 12 and only the
    // end test refuses it. A number too large for 64 bits comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// One "L:\DIR=device,inode" (DOS names hold neither "=" nor "," nor ";"): held, or why not.
std::string TakeHeld(DosMachine& dos, std::string_view entry) {
    const std::size_t equals = entry.find('=');
    // In "E:\TGT=2049,77" equals is 6 and comma is 11: the device is the 4 characters from 7, the
    // inode the rest from 12.
    const std::size_t comma = entry.find(',', equals == std::string_view::npos ? 0 : equals);
    DosMachine::FolderIdentity identity;
    // The npos tests come first because adding 1 to npos wraps to 0, and the wrong text would be
    // parsed.
    if (equals == std::string_view::npos || comma == std::string_view::npos ||
        !ParseNumber(entry.substr(equals + 1, comma - equals - 1), identity.device) ||
        !ParseNumber(entry.substr(comma + 1), identity.inode)) {
        return "not a held directory";
    }
    const DosStatus held = dos.HoldDirectory(entry.substr(0, equals), identity);
    if (!held) return std::string(ErrorMessage(held.Error()));
    return {};
}

}  // namespace

std::vector<std::string> TakeHeldDirectories(DosMachine& dos,
                                             const EnvironmentLookup& environment) {
    const std::optional<std::string> value = environment(HeldDirectoriesVariable);
    if (!value || value->empty()) return {};
    std::vector<std::string> refusals;
    std::string_view rest = *value;
    while (!rest.empty()) {
        // The last entry has no ";" after it, so npos is cut down to the size.
        const std::size_t end = std::min(rest.find(';'), rest.size());
        const std::string_view entry = rest.substr(0, end);
        if (const std::string refusal = TakeHeld(dos, entry); !refusal.empty())
            refusals.push_back(std::string(HeldDirectoriesVariable) + ": " + std::string(entry) +
                               ": " + refusal);
        // Skips the separator too, but not past the end, which remove_prefix does not allow. A
        // trailing ";" thus ends the loop, while ";;" yields an empty entry that is refused.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return refusals;
}
