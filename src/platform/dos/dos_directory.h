// The DOS names of all entries of one host directory. Valid 8.3 names are given first, then the
// aliases, numbered in the byte order of the host names with the smallest free number, so the
// table is the same for as long as the directory does not change.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A valid 8.3 name is its own DOS name, except a device name: "con.zip" would be unreachable as
// CON.ZIP, so it gets an alias like any long name.
bool KeepsItsOwnName(std::string_view hostName);

struct DosDirectoryEntry {
    std::string hostName;
    std::string dosName;
};

class DosDirectory {
public:
    explicit DosDirectory(std::vector<std::string> hostNames);

    // In the byte order of the host names.
    const std::vector<DosDirectoryEntry>& Entries() const { return entries_; }

    // A name given to the DOS services: an exact host name wins, then a DOS name equal ignoring
    // case, then the first host name equal ignoring case. Null when nothing matches.
    const DosDirectoryEntry* Find(std::string_view name) const;

    const DosDirectoryEntry* FindHostName(std::string_view hostName) const;

private:
    std::vector<DosDirectoryEntry> entries_;
    std::unordered_map<std::string, std::size_t> byDosName_;
};

// The entry Find would choose among the given host names, for a name without "~": such a name
// can only equal a DOS name that is its host name upper-cased, so no table is needed. Returns
// the index, or -1.
long FindWithoutTable(const std::vector<std::string>& hostNames, std::string_view name);
