// Drive letters name host directories: TAVORIN_DRIVE_<L>=<absolute host directory> maps drive L,
// and drive C is "/" unless it is mapped. A letter without a mapping is not a drive.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/host_file_system.h"

// Looks up one environment variable; tests give their own.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

EnvironmentLookup ProcessEnvironment();

class DriveMap {
public:
    // Each letter is decided once, here: its setting canonicalised, or refused with the reason.
    // One that is not absolute or does not name an existing directory leaves its letter without
    // a drive.
    static DriveMap FromEnvironment(const EnvironmentLookup& environment, HostFileSystem& fs);

    // The canonical host directory of drive 'A' to 'Z' (either case), or null.
    const std::string* Root(char letter) const;

    // The drive whose host directory is the longest prefix of a canonical host path (the first
    // letter on a tie), or 0.
    char DriveHolding(const std::string& hostPath) const;

    // One line for each letter whose setting (or drive C's default, "/") the decision refused,
    // naming the setting and why (not an absolute path, no such directory, not a directory, the
    // host's error); nothing for a letter left unset. The text is as the environment gave it:
    // a caller printing it to a terminal escapes it.
    std::vector<std::string> Warnings() const;

private:
    struct Refusal {
        std::optional<std::string> value;  // the setting as given; nothing when unset
        std::string reason;
    };
    std::array<std::optional<std::string>, 26> roots_;
    std::array<std::optional<Refusal>, 26> refusals_;
};

// A canonical host path lies in or at root.
bool IsInsideRoot(const std::string& root, const std::string& path);
