// Whether a program named as a spawn names it can be started: a name with a "/" is that file,
// a bare name is looked for on PATH (or the system's default path without one), as the spawn
// looks for it.
#pragma once

#include <string>

// Why the program cannot be started ("no such file", "not found on PATH", "a directory", "not
// executable"), or empty when it can.
std::string ProgramRefusal(const std::string& program);
