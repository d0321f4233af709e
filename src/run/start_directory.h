// Where the run started, so that it can return there before it ends.
#pragma once

#include <string>

// The letter of the current drive.
std::string CurrentDriveLetter();
// The 64-character directory buffer of the drive named by a one-letter argument: the path
// without drive and leading "\", a NUL, then blanks. Empty text for any other argument or when
// the drive has no current directory to report.
std::string DriveDirectory(const std::string& letter);
// "C:\" at a root, "C:\GAMES\RACE2\" below it, with its closing backslash.
std::string DiscoverStartDirectory();
