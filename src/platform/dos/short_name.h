// The one 8.3 name generator: pure functions from a host name to its DOS name or alias. Which
// alias number a name gets is decided by the directory table (dos_directory.h).
#pragma once

#include <string>
#include <string_view>

// Letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~ (never a byte of 128 or above).
bool IsShortNameCharacter(unsigned char c);

// A base of 1 to 8 and an optional extension of 1 to 3 short-name characters.
bool IsValidShortName(std::string_view name);

// A host name reduced to what its aliases are made of, before the base is cut for the "~N".
struct AliasStem {
    std::string base;       // upper-cased, without blanks and dots, any length
    std::string extension;  // upper-cased, at most 3 characters, may be empty
};

AliasStem MakeAliasStem(std::string_view hostName);

// The alias with number n (n >= 1): the base cut so that it and "~N" fit 8 characters.
std::string AliasName(const AliasStem& stem, unsigned number);
