// The settings of the environment that the whole run keeps, read once as the program starts.
// (The drives, the printer and the command processor are read where they are used.)
#pragma once

#include "platform/dos/drive_map.h"

void ReadSettings(const EnvironmentLookup& environment);
