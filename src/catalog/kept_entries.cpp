#include "catalog/kept_entries.h"

#include <string>

#include "catalog/listing_names.h"
#include "runtime/dos_calls.h"
#include "runtime/run_state.h"

namespace {

OlderListing kept;

std::string WholeFile(FileNumber number) {
    std::string bytes;
    for (;;) {
        const std::span<const std::uint8_t> part = BufferedFileBytes(number);
        if (part.empty()) return bytes;
        bytes.append(reinterpret_cast<const char*>(part.data()), part.size());
        ConsumeFileBytes(number, part.size());
    }
}

// The name as the older listing's entry line gives it, as the reader keys it: without the
// blanks after a DOS name without extension, and without the quotes around a host name.
std::string ListedNameOf(const FileTableEntry& entry) {
    std::string name = ProgramStart.ListHostNames ? HostListedName(entry.FileName) : entry.FileName;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name;
}

}  // namespace

void ReadKeptEntries() {
    kept.clear();
    if (!ProgramStart.KeepUnchangedEntries) return;
    const std::string listing = RunState.TargetPrefix + RunState.ListName;
    if (!EntryExists(listing)) return;
    OpenForInput(FileNumber::KeptListing, listing);
    const std::string bytes = WholeFile(FileNumber::KeptListing);
    CloseFile(FileNumber::KeptListing);
    kept = ReadOlderListing(ProgramStart.ListingLayout, bytes, ProgramStart.ListingInUtf8);
}

const OlderEntry* UnchangedEntry(const FileTableEntry& entry) {
    if (kept.empty()) return nullptr;
    const auto found = kept.find(ListedNameOf(entry));
    if (found == kept.end()) return nullptr;
    const OlderEntry& older = found->second;
    // A layout that writes no size or date cannot tell a changed file: it is read again.
    if (older.sizeText.empty() || older.dateText.empty()) return nullptr;
    if (older.sizeText != entry.SizeText || older.dateText != entry.DateText) return nullptr;
    return &older;
}
