/*
 * Gives each host name of a directory a unique DOS name and finds entries by either. An entry
 * lives in a slot of slots_; order_ holds the slot numbers in byte order of the host names, and
 * two hash indexes lead from a name to its slot. Number builds all four from a listing. Insert,
 * Remove and Update first try an edit in place, and fall back on Number where the edit could
 * change another entry's alias.
 */
#include "platform/dos/dos_directory.h"

#include <algorithm>
#include <unordered_map>

#include "platform/ascii_case.h"
#include "platform/dos/dos_device.h"
#include "platform/dos/short_name.h"

// A name such as NUL.TXT may be well formed and still be refused here: DOS would open the device
// instead of the file, so the file needs an alias.
bool KeepsItsOwnName(std::string_view hostName) {
    return IsValidShortName(hostName) && DeviceOf(hostName) == DosDevice::None;
}

namespace {

std::vector<HostDirectoryEntry> PlainEntries(std::vector<std::string> hostNames) {
    std::vector<HostDirectoryEntry> listing;
    listing.reserve(hostNames.size());
    for (auto& name : hostNames) listing.push_back({std::move(name), false});
    return listing;
}

}  // namespace

DosDirectory::DosDirectory(std::vector<std::string> hostNames)
    : DosDirectory(PlainEntries(std::move(hostNames))) {}

DosDirectory::DosDirectory(std::vector<HostDirectoryEntry> listing) { Number(std::move(listing)); }

void DosDirectory::Number(std::vector<HostDirectoryEntry> listing) {
    const auto byName = [](const HostDirectoryEntry& a, const HostDirectoryEntry& b) {
        return a.name < b.name;
    };
    const auto sameName = [](const HostDirectoryEntry& a, const HostDirectoryEntry& b) {
        return a.name == b.name;
    };
    // Sorting makes the numbering depend on the set of names alone, not on the order the host
    // listed them in, and puts duplicates side by side for unique.
    std::sort(listing.begin(), listing.end(), byName);
    listing.erase(std::unique(listing.begin(), listing.end(), sameName), listing.end());
    slots_.clear();
    freeSlots_.clear();
    order_.clear();
    byHostName_.Clear();
    byDosName_.Clear();
    slots_.reserve(listing.size());
    order_.reserve(listing.size());

    std::vector<std::uint32_t> needAlias;
    for (auto& entry : listing) {
        const auto slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(
            {std::move(entry.name), {}, entry.isSymlink, entry.typeKnown, entry.isDirectory});
        order_.push_back(slot);
        const std::string& name = slots_.back().hostName;
        byHostName_.Insert(slot, FoldedHash(name));
        // Own names are all given out before the first alias, so an alias cannot take a name that
        // a later file bears itself. Of README and readme, README sorts first and keeps the name;
        // readme waits for an alias.
        if (KeepsItsOwnName(name) && !FindDosName(name)) {
            GiveDosName(slot, UpperAscii(name));
        } else {
            needAlias.push_back(slot);
        }
    }
    // An alias keeps at most the first six characters of its stem's base, so stems that agree
    // in those and in the extension give the same aliases: they share one rising number, and
    // each search starts after the last number given (keyed by the whole stem, every long name
    // of a folder of thousands would search from 1 again).
    std::unordered_map<std::string, unsigned> nextNumber;
    for (const std::uint32_t slot : needAlias) {
        const AliasStem stem = MakeAliasStem(slots_[slot].hostName);
        // A new key starts at 0, so the first number tried is 1. If the aliases for 1 and 2 are
        // taken, this name gets 3 and the next one with the same key starts at 4.
        unsigned& number = nextNumber[stem.base.substr(0, 6) + '.' + stem.extension];
        std::string alias;
        do {
            alias = AliasName(stem, ++number);
        } while (FindDosName(alias));
        GiveDosName(slot, std::move(alias));
    }
}

// The name is stored before it is hashed, and the slot must not have a DOS name in the index yet:
// the old one would stay there under its own hash.
void DosDirectory::GiveDosName(std::uint32_t slot, std::string dosName) {
    slots_[slot].dosName = std::move(dosName);
    byDosName_.Insert(slot, FoldedHash(slots_[slot].dosName));
}

// The names are copied, since Number empties slots_ before filling it again from the listing.
std::vector<HostDirectoryEntry> DosDirectory::Listing() const {
    std::vector<HostDirectoryEntry> listing;
    listing.reserve(order_.size());
    for (const std::uint32_t slot : order_)
        listing.push_back({slots_[slot].hostName, slots_[slot].isSymlink, slots_[slot].typeKnown,
                           slots_[slot].isDirectory});
    return listing;
}

std::vector<DosDirectoryEntry> DosDirectory::Entries() const {
    std::vector<DosDirectoryEntry> entries;
    entries.reserve(order_.size());
    for (const std::uint32_t slot : order_) entries.push_back(slots_[slot]);
    return entries;
}

// The pointers lead into slots_, so they hold only until the table is next changed: a new slot may
// move the storage, and a removal clears the entry in place.
std::vector<const DosDirectoryEntry*> DosDirectory::InByteOrder() const {
    std::vector<const DosDirectoryEntry*> entries;
    entries.reserve(order_.size());
    for (const std::uint32_t slot : order_) entries.push_back(&slots_[slot]);
    return entries;
}

const DosDirectoryEntry* DosDirectory::FindHostName(std::string_view hostName) const {
    const DosDirectoryEntry* found = nullptr;
    byHostName_.Visit(FoldedHash(hostName), [&](std::uint32_t slot) {
        // Names that differ only in case share a folded hash, so the exact comparison has to pick
        // the right one.
        if (slots_[slot].hostName != hostName) return false;
        found = &slots_[slot];
        return true;
    });
    return found;
}

const DosDirectoryEntry* DosDirectory::FindDosName(std::string_view name) const {
    // DOS names are upper case, so equal ignoring case is equal to the name upper-cased.
    const DosDirectoryEntry* found = nullptr;
    byDosName_.Visit(FoldedHash(name), [&](std::uint32_t slot) {
        if (!EqualIgnoringCase(slots_[slot].dosName, name)) return false;
        found = &slots_[slot];
        return true;
    });
    return found;
}

const DosDirectoryEntry* DosDirectory::FindIgnoringCase(std::string_view name) const {
    const DosDirectoryEntry* first = nullptr;
    byHostName_.Visit(FoldedHash(name), [&](std::uint32_t slot) {
        const DosDirectoryEntry& entry = slots_[slot];
        if (EqualIgnoringCase(entry.hostName, name) &&
            (!first || entry.hostName < first->hostName)) {
            first = &entry;
        }
        // Going on after a match lets every case variant compete, and the first in byte order
        // wins: readme finds README ahead of Readme, whatever order the index visits them in.
        return false;
    });
    return first;
}

// An exact host name goes first, so that with README and readme both present each can be reached
// by its own spelling, although README is also a DOS name. The last step finds long names typed in
// another case.
const DosDirectoryEntry* DosDirectory::Find(std::string_view name) const {
    if (const DosDirectoryEntry* exact = FindHostName(name)) return exact;
    if (const DosDirectoryEntry* dos = FindDosName(name)) return dos;
    return FindIgnoringCase(name);
}

// Needs order_ sorted. For a name in the table this is its place, for a new one the place to
// insert it.
std::vector<std::uint32_t>::const_iterator DosDirectory::OrderPosition(
    std::string_view hostName) const {
    return std::lower_bound(
        order_.begin(), order_.end(), hostName,
        [&](std::uint32_t slot, std::string_view name) { return slots_[slot].hostName < name; });
}

bool DosDirectory::HasCaseVariant(const DosDirectoryEntry& entry) const {
    bool found = false;
    byHostName_.Visit(FoldedHash(entry.hostName), [&](std::uint32_t slot) {
        // The entry finds itself under its own hash and is told apart by address, so it must be
        // the one in slots_, not a copy.
        found = &slots_[slot] != &entry && EqualIgnoringCase(slots_[slot].hostName, entry.hostName);
        return found;
    });
    return found;
}

// Reuses a freed slot before growing slots_. The caller must still give the slot a DOS name, and
// growing may invalidate pointers to entries.
std::uint32_t DosDirectory::NewSlot(const std::string& hostName, bool isSymlink) {
    std::uint32_t slot;
    if (freeSlots_.empty()) {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    slots_[slot].hostName = hostName;
    slots_[slot].isSymlink = isSymlink;
    slots_[slot].typeKnown = true;
    slots_[slot].isDirectory = false;
    byHostName_.Insert(slot, FoldedHash(hostName));
    order_.insert(OrderPosition(hostName), slot);
    return slot;
}

// A new valid name takes its own name, which no alias has been given and none has passed over
// (the DOS name check), so every alias keeps its number; a case variant would share the name.
bool DosDirectory::TryInsert(const std::string& hostName, bool isSymlink) {
    if (const DosDirectoryEntry* existing = FindHostName(hostName)) {
        // The find functions return const pointers into slots_; the distance from its start is the
        // slot number, through which the entry can be changed.
        DosDirectoryEntry& kept = slots_[static_cast<std::size_t>(existing - slots_.data())];
        kept.isSymlink = isSymlink;
        kept.typeKnown = true;
        kept.isDirectory = false;
        return true;
    }
    // Refusing comes before any change, so the caller can renumber from a table that is still
    // whole.
    if (!KeepsItsOwnName(hostName) || FindIgnoringCase(hostName) || FindDosName(hostName))
        return false;
    GiveDosName(NewSlot(hostName, isSymlink), UpperAscii(hostName));
    return true;
}

// An own name without "~" frees nothing an alias could take, unless a case variant of it waits
// behind it with an alias.
bool DosDirectory::TryRemove(std::string_view hostName) {
    const DosDirectoryEntry* found = FindHostName(hostName);
    if (!found) return true;
    const DosDirectoryEntry& entry = *found;
    const bool ownName = EqualIgnoringCase(entry.dosName, entry.hostName);
    // An alias that goes frees its number for a later name, and removing README would let a
    // waiting readme take that name. Both change other entries' DOS names, which only a full
    // numbering gets right.
    if (!ownName || entry.dosName.find('~') != std::string::npos || HasCaseVariant(entry))
        return false;
    const auto slot = static_cast<std::uint32_t>(found - slots_.data());
    // The binary search reads host names through the slots, and the hashes are taken from the
    // entry, so all three removals must come before the slot is cleared.
    order_.erase(OrderPosition(hostName));
    byHostName_.Erase(slot, FoldedHash(entry.hostName));
    byDosName_.Erase(slot, FoldedHash(entry.dosName));
    slots_[slot] = DosDirectoryEntry{};
    freeSlots_.push_back(slot);
    return true;
}

// Takes the name as a known non-directory. When it needs an alias, the whole table is numbered
// again, which can change the aliases of other files.
void DosDirectory::Insert(const std::string& hostName, bool isSymlink) {
    if (TryInsert(hostName, isSymlink)) return;
    std::vector<HostDirectoryEntry> listing = Listing();
    listing.push_back({hostName, isSymlink, true, false});
    Number(std::move(listing));
}

void DosDirectory::Remove(std::string_view hostName) {
    if (TryRemove(hostName)) return;
    std::vector<HostDirectoryEntry> listing = Listing();
    std::erase_if(listing, [&](const HostDirectoryEntry& entry) { return entry.name == hostName; });
    Number(std::move(listing));
}

void DosDirectory::Update(std::vector<HostDirectoryEntry> listing) {
    // Past a few dozen changes, numbering afresh costs less than moving the order for each.
    constexpr std::size_t kMostInPlace = 64;
    std::vector<bool> seen(slots_.size());
    std::vector<const HostDirectoryEntry*> added;
    for (const auto& entry : listing) {
        if (const DosDirectoryEntry* kept = FindHostName(entry.name)) {
            const auto slot = static_cast<std::size_t>(kept - slots_.data());
            seen[slot] = true;
            // It may have been replaced by a symlink, or by another kind of entry.
            slots_[slot].isSymlink = entry.isSymlink;
            slots_[slot].typeKnown = entry.typeKnown;
            slots_[slot].isDirectory = entry.isDirectory;
        } else {
            added.push_back(&entry);
        }
    }
    std::vector<std::string> removed;
    // Walking order_ rather than slots_ leaves out free slots, which are never marked as seen. The
    // names are copied because TryRemove clears the slot that holds them.
    for (const std::uint32_t slot : order_) {
        if (!seen[slot]) removed.push_back(slots_[slot].hostName);
    }
    if (added.size() + removed.size() > kMostInPlace) return Number(std::move(listing));
    // Removals first: a name may come back in another case.
    for (const auto& name : removed) {
        // Giving up halfway does no harm: Number discards the partly edited table and starts from
        // the complete new listing, which has not been altered so far.
        if (!TryRemove(name)) return Number(std::move(listing));
    }
    for (const HostDirectoryEntry* entry : added) {
        if (!TryInsert(entry->name, entry->isSymlink)) return Number(std::move(listing));
        // TryInsert has just recorded a known non-directory, so the kind the listing gives is
        // written over it.
        const auto slot = static_cast<std::size_t>(FindHostName(entry->name) - slots_.data());
        slots_[slot].typeKnown = entry->typeKnown;
        slots_[slot].isDirectory = entry->isDirectory;
    }
}

// Returns an index, or -1 when nothing matches. An exact match wins even after a case variant was
// seen; otherwise the first variant in byte order does, so Readme in {readme, README} gives 1.
// Aliases are not tried, as they exist only in a table.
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
