// The settings of the environment that the whole run keeps, read once as the program starts.
// (The drives, the printer and the command processor are read where they are used.)
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dos/drive_map.h"

void ReadSettings(const EnvironmentLookup& environment);

// Opens the archive libraries that a catalogue under the settings read can use, before any of
// its work: true when they are all there, else each missing one is told on standard error,
// with its package.
bool OpenLibrariesOfSettings();

// A COMSPEC that names no program that can be started, told as the program starts: every
// command would fail, and the run would show only the invalid-path screen. Nothing when COMSPEC
// is unset or empty (the built-in processor runs the commands) or names a program.
std::optional<std::string> CommandProcessorWarning(const EnvironmentLookup& environment);

// A TAVORIN_LAYOUT or TAVORIN_ENCODING the program does not know, told as the program starts:
// the listing is then written as without the setting.
std::vector<std::string> ListingSettingWarnings(const EnvironmentLookup& environment);

// Sets the listing's layout and encoding from their values; false (and nothing changed) for a
// value there is no such layout or encoding of. For the environment and the command line alike.
bool SetListingLayout(const std::string& name);
bool SetListingEncoding(const std::string& name);
