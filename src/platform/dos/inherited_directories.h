// Every drive's current directory, handed from a program to a command processor it starts. DOS
// keeps them for the whole system; a Linux child inherits only its working directory, which is
// the current directory of the current drive. The others travel in the environment, one
// variable a drive: TAVORIN_CWD_<L>=\DIR\SUB, the directory in DOS names from the drive's root
// ("\" for the root itself).
#pragma once

#include <string>
#include <vector>

#include "platform/dos/dos_machine.h"
#include "platform/dos/drive_map.h"

// "TAVORIN_CWD_<L>=..." for every mapped drive whose current directory can be told.
std::vector<std::string> CurrentDirectoryEnvironment(DosMachine& dos);

// The names of those variables for every drive letter: a value the program itself inherited for
// a drive it does not map is not handed on.
std::vector<std::string> CurrentDirectoryVariableNames();

// Makes each drive's inherited directory current on it, but the current drive's, which the
// working directory already gives. A value that is not a path from the root of a mapped drive
// to a directory on it leaves that drive at its root and comes back as a line saying why.
std::vector<std::string> TakeInheritedDirectories(DosMachine& dos,
                                                  const EnvironmentLookup& environment);

// The directories the program holds for its run (DosMachine::HoldDirectory), handed on in the
// same way: TAVORIN_HELD=E:\TGT=<device>,<inode>;... A processor started by the program holds
// each of them too, and only if it is still the very directory the program holds.
inline constexpr const char* HeldDirectoriesVariable = "TAVORIN_HELD";
// "TAVORIN_HELD=..." when the program holds any directory, else nothing.
std::vector<std::string> HeldDirectoryEnvironment(const DosMachine& dos);
// Holds every directory the value names. A value that cannot be read, or a directory that cannot
// be held or is no longer the one named, comes back as a line saying why (the caller does
// nothing in the directories then).
std::vector<std::string> TakeHeldDirectories(DosMachine& dos, const EnvironmentLookup& environment);
