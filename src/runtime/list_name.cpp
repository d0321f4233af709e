#include "runtime/list_name.h"

#include <algorithm>
#include <array>

#include "platform/ascii_case.h"
#include "platform/dos/dos_device.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/short_name.h"

namespace {

// Bytes above 127 are characters of the code page, as DOS takes them in names.
bool IsNameCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 127 || IsShortNameCharacter(byte);
}

// One name of 1 to 8 characters and an extension of up to 3 after one dot; a closing dot with
// no extension is the name without it, as DOS takes it.
bool IsOneDosName(std::string_view name) {
    if (!IsDosNameForm(name) || name.find(' ') != std::string_view::npos) return false;
    const std::string_view form = DosNameForm(name);
    return std::all_of(form.begin(), form.end(),
                       [](char c) { return c == '.' || IsNameCharacter(c); });
}

// The files the run makes in the target itself: the directory listing, the description taken
// out of an archive and the backup of an older one.
bool IsRunFile(std::string_view name) {
    constexpr std::array<std::string_view, 3> runFiles = {"DIRTEMP", "FILE_ID.DIZ", "FILE_ID.OLD"};
    const std::string_view form = DosNameForm(name);
    return std::any_of(runFiles.begin(), runFiles.end(),
                       [&](std::string_view own) { return EqualIgnoringCase(form, own); });
}

}  // namespace

std::string ListNameRefusal(std::string_view listName) {
    const std::string name = UpperAscii(listName);
    if (name.empty()) return {};  // none given yet: every pass sets one before the dialogue
    if (!IsOneDosName(name))
        return "A list name is one DOS name: up to 8 characters, a dot, up to 3.";
    if (DeviceOf(name) != DosDevice::None) return name + " is a device, not a file.";
    if (IsRunFile(name)) return name + " is a file the program makes there itself.";
    if (name.size() < 3) return {};
    // The older listing is kept under this name: it must be another plain name, and none of the
    // run's own files.
    const std::string backup = ListBackupName(name);
    if (backup == name) return "The older list would be kept as " + backup + ", its own name.";
    if (!IsOneDosName(backup))
        return "The older list would be kept as " + backup + ", no DOS name.";
    if (IsRunFile(backup))
        return "The older list would be kept as " + backup + ", a file the program makes.";
    return {};
}

std::string ListBackupName(std::string_view listName) {
    return std::string(listName.substr(0, listName.size() - 3)) + "OLD";
}
