#include "catalog/entry_feed.h"

#include <string>
#include <utility>
#include <vector>

#include "catalog/extraction_commands.h"
#include "runtime/entry_record.h"
#include "runtime/file_table.h"
#include "runtime/host_lookups.h"
#include "runtime/run_state.h"

namespace {

// The record's room is reused from entry to entry, its lines' strings too (kept aside while an
// entry has fewer lines): a fresh record would cost the run an allocation for every line of
// every description, and a free once the outputs are done with it.
struct FeedState {
    bool active = false;       // an output is registered
    bool hostDetails = false;  // one of them asks for the host's size, time and path
    EntryRecord record;
    std::vector<std::string> spareLines;
};

FeedState& Feed() {
    static FeedState feed;
    return feed;
}

void ClearLines(FeedState& feed) {
    for (std::string& line : feed.record.descriptionLines)
        feed.spareLines.push_back(std::move(line));
    feed.record.descriptionLines.clear();
}

// "README.   ", the table's form of an extension-less name, is the DOS file "README.".
std::string DosFileName(const std::string& tableName) {
    std::string name = tableName;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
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
    EntryRecord& record = feed.record;  // every field set anew, in the room it had
    record.number = number;
    record.dosName = entry.FileName;
    record.sizeText = entry.SizeText;
    record.dateText = entry.DateText;
    record.size = 0;
    record.modified = 0;
    record.hostPath.clear();
    record.format = EntryFormat(entry);
    record.method.clear();
    record.descriptionFound = false;
    ClearLines(feed);
    record.missingReason.clear();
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
    std::vector<std::string>& lines = feed.record.descriptionLines;
    if (feed.spareLines.empty()) {
        lines.push_back(text);
        return;
    }
    lines.push_back(std::move(feed.spareLines.back()));
    feed.spareLines.pop_back();
    lines.back().assign(text);
}

void MarkRecordMissing() {
    FeedState& feed = Feed();
    if (!feed.active) return;
    ClearLines(feed);
    if (!feed.record.missingReason.empty()) return;
    feed.record.missingReason = feed.record.format.empty() ? "not an archive"
                                                           : "no FILE_ID.DIZ in the archive";
}

void NoteRecordMissingReason(const std::string& reason) {
    FeedState& feed = Feed();
    if (feed.active) feed.record.missingReason = reason;
}

bool EntryRecordsWanted() { return Feed().active; }

void NoteRecordMethod(const std::string& method) {
    FeedState& feed = Feed();
    if (feed.active) feed.record.method = method;
}

void FinishEntryRecord() {
    FeedState& feed = Feed();
    if (!feed.active) return;
    feed.record.descriptionFound = Flags.DescriptionFound;
    for (EntryOutput* output : EntryOutputs()) output->Entry(feed.record);
}
