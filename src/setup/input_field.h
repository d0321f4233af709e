// The one line input of the program: a prompt, a line typed with echo, and one value taken
// from it, with the rules of the system's INPUT statement.
#pragma once

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t InputLineLimit = 255;

// The value of a typed line, or nothing when the line holds more than one value ("Redo from
// start"): leading blanks skipped; a double-quoted value runs to the next quote (or the end),
// after which only blanks may follow; an unquoted one runs to the first comma, which rejects
// the line, and loses its trailing blanks.
std::optional<std::string> ExtractFieldValue(std::string_view line);

// Writes "? " at the cursor, reads a line and returns its value, asking again below a
// "Redo from start" message as often as needed.
std::string InputField();
