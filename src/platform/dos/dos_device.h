// The DOS character devices. Their names, with any extension and in any directory, are devices
// and never files.
#pragma once

#include <string_view>

enum class DosDevice { None, Nul, Prn, Con, Aux, Lpt1, Lpt2, Lpt3, Com1, Com2, Com3, Com4 };

// The device a name stands for: the last component of a path, its extension ignored, any case.
DosDevice DeviceOf(std::string_view dosName);

// "NUL", "PRN", ... ; empty for None.
std::string_view DeviceName(DosDevice device);
