// Whether a terminal can show the screen at all: the screen is painted by moving the cursor to
// each changed cell, which a terminal without cursor addressing (terminfo's "cup") cannot do.
// The compiled terminfo entry of TERM is read directly, so nothing of a curses library is needed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Whether a compiled terminfo entry (either the 16-bit or the 32-bit number format) has the
// cursor_address string; nothing when the bytes are not such an entry.
std::optional<bool> TerminfoHasCursorAddress(std::span<const std::uint8_t> entry);

// Where the terminfo entries are looked for, in order: TERMINFO, HOME's .terminfo, each of
// TERMINFO_DIRS (an empty one meaning the system's folders), or the system's folders when it is
// unset.
struct TerminfoPlaces {
    std::string Terminfo;       // TERMINFO
    std::string Home;           // HOME
    std::string TerminfoDirs;   // TERMINFO_DIRS
};
std::vector<std::string> TerminfoFolders(const TerminfoPlaces& places);

// Whether the terminal named term places the cursor: false for "dumb" (known without a
// database) and for an entry without cup; nothing when no entry is found or term is not a plain
// name, and then the terminal is given the benefit of the doubt.
std::optional<bool> TerminalAddressesCursor(std::string_view term, const TerminfoPlaces& places);
