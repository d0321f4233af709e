// The DOS names of all entries of one host directory. Valid 8.3 names are given first, then the
// aliases, numbered in the byte order of the host names with the smallest free number, so the
// table is the same for as long as the directory does not change. Every lookup is a hash
// lookup, and a change that cannot renumber any alias is made in place; any other change numbers
// the table again, so a table kept up to date equals one built afresh.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/slot_index.h"
#include "platform/posix/host_file_system.h"

// A valid 8.3 name is its own DOS name, except a device name: "con.zip" would be unreachable as
// CON.ZIP, so it gets an alias like any long name.
bool KeepsItsOwnName(std::string_view hostName);

struct DosDirectoryEntry {
    std::string hostName;
    std::string dosName;
    bool isSymlink = false;
    bool typeKnown = false;  // as the listing said (HostDirectoryEntry)
    bool isDirectory = false;
};

class DosDirectory {
public:
    explicit DosDirectory(std::vector<std::string> hostNames);
    explicit DosDirectory(std::vector<HostDirectoryEntry> listing);

    std::size_t Size() const { return order_.size(); }
    // In the byte order of the host names: a copy.
    std::vector<DosDirectoryEntry> Entries() const;
    // The same in place; valid until the table changes.
    std::vector<const DosDirectoryEntry*> InByteOrder() const;

    // A name given to the DOS services: an exact host name wins, then a DOS name equal ignoring
    // case, then the first host name equal ignoring case. Null when nothing matches.
    const DosDirectoryEntry* Find(std::string_view name) const;

    const DosDirectoryEntry* FindHostName(std::string_view hostName) const;
    // The entry whose DOS name equals name ignoring case.
    const DosDirectoryEntry* FindDosName(std::string_view name) const;
    // The first host name in byte order that equals name ignoring case.
    const DosDirectoryEntry* FindIgnoringCase(std::string_view name) const;

    // A host entry made or gone: one made is a regular file, or a symlink. A name already there
    // (or not there) changes nothing but the symlink mark and the type.
    void Insert(const std::string& hostName, bool isSymlink);
    void Remove(std::string_view hostName);
    // The same, only when it can be done in place: a valid 8.3 name that clashes with nothing,
    // whose coming or going changes no other DOS name. False, with nothing changed, otherwise.
    bool TryInsert(const std::string& hostName, bool isSymlink);
    bool TryRemove(std::string_view hostName);

    // The directory read again: the differences are made in place when they can be, and the
    // table is numbered afresh when they cannot. Either way it equals DosDirectory(listing).
    void Update(std::vector<HostDirectoryEntry> listing);

private:
    void Number(std::vector<HostDirectoryEntry> listing);
    std::vector<HostDirectoryEntry> Listing() const;
    std::uint32_t NewSlot(const std::string& hostName, bool isSymlink);
    void GiveDosName(std::uint32_t slot, std::string dosName);
    // Where a host name stands, or would stand, in order_.
    std::vector<std::uint32_t>::const_iterator OrderPosition(std::string_view hostName) const;
    bool HasCaseVariant(const DosDirectoryEntry& entry) const;

    std::vector<DosDirectoryEntry> slots_;  // a free slot has an empty host name
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> order_;  // the used slots in the byte order of their host names
    SlotIndex byHostName_;              // under the folded hash of the host name
    SlotIndex byDosName_;               // under the hash of the DOS name
};

// The entry Find would choose among the given host names, for a name without "~": such a name
// can only equal a DOS name that is its host name upper-cased, so no table is needed. Returns
// the index, or -1.
long FindWithoutTable(const std::vector<std::string>& hostNames, std::string_view name);
