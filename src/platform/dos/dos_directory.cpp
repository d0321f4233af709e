#include "platform/dos/dos_directory.h"

#include <algorithm>

#include "platform/dos/dos_device.h"
#include "platform/ascii_case.h"
#include "platform/dos/short_name.h"

bool KeepsItsOwnName(std::string_view hostName) {
    return IsValidShortName(hostName) && DeviceOf(hostName) == DosDevice::None;
}

DosDirectory::DosDirectory(std::vector<std::string> hostNames) {
    std::sort(hostNames.begin(), hostNames.end());
    hostNames.erase(std::unique(hostNames.begin(), hostNames.end()), hostNames.end());
    entries_.reserve(hostNames.size());
    std::vector<std::size_t> needAlias;
    for (auto& hostName : hostNames) {
        const std::size_t index = entries_.size();
        entries_.push_back({std::move(hostName), {}});
        const std::string& name = entries_.back().hostName;
        std::string upper = UpperAscii(name);
        if (KeepsItsOwnName(name) && !byDosName_.count(upper)) {
            byDosName_.emplace(upper, index);
            entries_.back().dosName = std::move(upper);
        } else {
            needAlias.push_back(index);
        }
    }
    // An alias keeps at most the first six characters of its stem's base, so stems that agree
    // in those and in the extension give the same aliases: they share one rising number, and
    // each search starts after the last number given (keyed by the whole stem, every long name
    // of a folder of thousands would search from 1 again).
    std::unordered_map<std::string, unsigned> nextNumber;
    for (const std::size_t index : needAlias) {
        const AliasStem stem = MakeAliasStem(entries_[index].hostName);
        unsigned& number = nextNumber[stem.base.substr(0, 6) + '.' + stem.extension];
        std::string alias;
        do {
            alias = AliasName(stem, ++number);
        } while (byDosName_.count(alias));
        byDosName_.emplace(alias, index);
        entries_[index].dosName = std::move(alias);
    }
}

const DosDirectoryEntry* DosDirectory::FindHostName(std::string_view hostName) const {
    const auto at = std::lower_bound(
        entries_.begin(), entries_.end(), hostName,
        [](const DosDirectoryEntry& entry, std::string_view name) { return entry.hostName < name; });
    return at != entries_.end() && at->hostName == hostName ? &*at : nullptr;
}

const DosDirectoryEntry* DosDirectory::Find(std::string_view name) const {
    if (const DosDirectoryEntry* exact = FindHostName(name)) return exact;
    if (const auto at = byDosName_.find(UpperAscii(name)); at != byDosName_.end()) {
        return &entries_[at->second];
    }
    for (const auto& entry : entries_) {
        if (EqualIgnoringCase(entry.hostName, name)) return &entry;
    }
    return nullptr;
}

long FindWithoutTable(const std::vector<std::string>& hostNames, std::string_view name) {
    long best = -1;
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
        if (hostNames[i] == name) return static_cast<long>(i);
        if (EqualIgnoringCase(hostNames[i], name) &&
            (best < 0 || hostNames[i] < hostNames[static_cast<std::size_t>(best)])) {
            best = static_cast<long>(i);
        }
    }
    return best;
}
