#include "catalog/entry_feed.h"

#include "runtime/entry_record.h"
#include "runtime/file_table.h"
#include "runtime/host_lookups.h"
#include "runtime/run_state.h"

namespace {

struct FeedState {
    bool active = false;       // an output is registered
    bool hostDetails = false;  // one of them asks for the host's size, time and path
    EntryRecord record;
};

FeedState& Feed() {
    static FeedState feed;
    return feed;
}

// "README.   ", the table's form of an extension-less name, is the DOS file "README.".
std::string DosFileName(const std::string& tableName) {
    std::string name = tableName;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

std::string FormatOfName(const std::string& tableName) {
    if (tableName.ends_with("ZIP")) return "ZIP";
    if (tableName.ends_with("ARJ")) return "ARJ";
    return {};
}

}  // namespace

void StartEntryFeed() {
    FeedState& feed = Feed();
    feed.active = !EntryOutputs().empty();
    feed.hostDetails = false;
    for (const EntryOutput* output : EntryOutputs())
        if (output->NeedsHostDetails()) feed.hostDetails = true;
}

void BeginEntryRecord(int number) {
    FeedState& feed = Feed();
    if (!feed.active) return;
    const FileTableEntry& entry = FileTable[number];
    EntryRecord& record = feed.record;
    record = EntryRecord{};
    record.number = number;
    record.dosName = entry.FileName;
    record.sizeText = entry.SizeText;
    record.dateText = entry.DateText;
    record.format = entry.Format.empty() ? FormatOfName(entry.FileName) : entry.Format;
    const std::string dosPath = RunState.SourcePath + "\\" + DosFileName(entry.FileName);
    record.hostName = HostNameOf(dosPath).value_or(std::string{});
    if (feed.hostDetails) {
        if (const std::optional<HostFileFacts> facts = HostFactsOf(dosPath)) {
            record.hostPath = facts->hostPath;
            record.size = facts->size;
            record.modified = facts->modified;
        }
    }
}

void AddRecordLine(const std::string& text) {
    FeedState& feed = Feed();
    if (!feed.active) return;
    feed.record.descriptionLines.push_back(text);
}

void MarkRecordMissing() {
    FeedState& feed = Feed();
    if (!feed.active) return;
    feed.record.descriptionLines.clear();
    if (!feed.record.missingReason.empty()) return;
    feed.record.missingReason = feed.record.format.empty() ? "not an archive"
                                                           : "no FILE_ID.DIZ in the archive";
}

void NoteRecordMissingReason(const std::string& reason) {
    FeedState& feed = Feed();
    if (feed.active) feed.record.missingReason = reason;
}

void FinishEntryRecord() {
    FeedState& feed = Feed();
    if (!feed.active) return;
    feed.record.descriptionFound = Flags.DescriptionFound;
    for (EntryOutput* output : EntryOutputs()) output->Entry(feed.record);
}
