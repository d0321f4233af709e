#include "run/start_directory.h"

#include "platform/ascii_case.h"
#include "runtime/dos_services.h"

std::string CurrentDriveLetter() {
    return std::string(1, static_cast<char>(TheDos().CurrentDrive() + 65));
}

std::string DriveDirectory(const std::string& letter) {
    if (letter.size() != 1) return {};
    const auto directory = TheDos().CurrentDirectory(UpperAscii(letter[0]) - 64);
    if (!directory.Ok()) return {};
    std::string buffer(64, ' ');
    buffer.replace(0, directory.Value().size(), directory.Value());
    buffer[directory.Value().size()] = '\0';
    return buffer;
}

std::string DiscoverStartDirectory() {
    const std::string letter = CurrentDriveLetter();
    std::string start = letter + ":\\" + DriveDirectory(letter);
    while (!start.empty() && (start.back() == ' ' || start.back() == '\0')) start.pop_back();
    if (start.size() > 3) start += '\\';
    return start;
}
