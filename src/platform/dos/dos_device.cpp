/*
 * Translates between DOS device names and their enum values. DeviceOf reduces a path to the base
 * of its last component and compares that with what DeviceName gives for each member of kDevices,
 * so a device is recognised only if it has both a place in the array and a case in the switch.
 */
#include "platform/dos/dos_device.h"

#include <array>

#include "platform/ascii_case.h"

namespace {

constexpr std::array<DosDevice, 11> kDevices = {DosDevice::Nul,  DosDevice::Prn,  DosDevice::Con,
                                                DosDevice::Aux,  DosDevice::Lpt1, DosDevice::Lpt2,
                                                DosDevice::Lpt3, DosDevice::Com1, DosDevice::Com2,
                                                DosDevice::Com3, DosDevice::Com4};

}  // namespace

std::string_view DeviceName(DosDevice device) {
    switch (device) {
        case DosDevice::None: return "";
        case DosDevice::Nul: return "NUL";
        case DosDevice::Prn: return "PRN";
        case DosDevice::Con: return "CON";
        case DosDevice::Aux: return "AUX";
        case DosDevice::Lpt1: return "LPT1";
        case DosDevice::Lpt2: return "LPT2";
        case DosDevice::Lpt3: return "LPT3";
        case DosDevice::Com1: return "COM1";
        case DosDevice::Com2: return "COM2";
        case DosDevice::Com3: return "COM3";
        case DosDevice::Com4: return "COM4";
    }
    return "";
}

DosDevice DeviceOf(std::string_view dosName) {
    // The last name: a plain loop, as a look-up runs this for every name it resolves.
    for (std::size_t i = dosName.size(); i > 0; --i) {
        // A colon ends a drive prefix just as a backslash ends a directory: A:NUL and
        // C:\DOS\NUL.TXT leave NUL and NUL.TXT.
        if (dosName[i - 1] == '\\' || dosName[i - 1] == ':') {
            dosName.remove_prefix(i);
            break;
        }
    }
    // The first dot ends the base, so CON.A.B gives CON; with no dot the whole name is kept.
    const std::string_view base = dosName.substr(0, dosName.find('.'));
    if (base.size() != 3 && base.size() != 4) return DosDevice::None;  // every device name's length
    for (const DosDevice device : kDevices) {
        if (EqualIgnoringCase(base, DeviceName(device))) return device;
    }
    return DosDevice::None;
}
