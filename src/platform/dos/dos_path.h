// The syntax of DOS paths: "L:\A\B", "L:A" (relative to the drive's current directory), ".",
// "..", a trailing "\", the root. Parsing checks the characters; what the names mean is left to
// the resolution against the host directories.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_result.h"

struct DosPath {
    char drive = 0;         // 'A' to 'Z', or 0 for the current drive
    bool absolute = false;  // a "\" after the drive: from the root, not the current directory
    std::vector<std::string> components;  // ".", ".." and names, empty ones dropped
};

// Fails with Bad file name on an empty text, a drive that is not a letter, a character DOS does
// not allow in names, or a name made of three or more dots.
DosResult<DosPath> ParseDosPath(std::string_view text);

// The characters " * + , / : ; < = > ? [ ] | and the control characters.
bool IsForbiddenInDosName(unsigned char c);

// A name as DOS takes it when typed: a base of 1 to 8, at most one dot, an extension of up to 3.
bool IsDosNameForm(std::string_view name);

// The name DOS would store for a typed one: trailing blanks go, and "FOO." is "FOO".
std::string_view DosNameForm(std::string_view name);
