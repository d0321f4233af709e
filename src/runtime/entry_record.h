// One entry of a catalogue run as every output beside the listing receives it (the database,
// the web index, a listing layout that needs the whole entry before it writes): the same record,
// handed on once the entry is finished.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EntryRecord {
    int number = 0;            // from 1, in the listing's order
    std::string dosName;       // the file table's name: 8.3, a short extension's blanks kept
    std::string hostName;      // the name on the host, as the file system holds it
    std::string hostPath;      // the file's host path
    std::string sizeText;      // the size and date as the listing shows them
    std::string dateText;
    std::uint64_t size = 0;    // from the host, where an output asks for it (see below)
    std::int64_t modified = 0;  // seconds since the epoch, likewise
    std::string format;        // "ZIP", "ARJ", ...; empty for a file that is no archive
    std::string method;        // the description member's method; empty when there is none
    bool descriptionFound = false;
    std::vector<std::string> descriptionLines;  // code page 437 bytes, line by line
    std::string missingReason;  // why there is no description, when there is none
};

// An output fed entry by entry. Fields the listing does not need (size, modified, hostPath,
// format, method) cost host calls: they are filled only while an output that asks for them is
// registered.
class EntryOutput {
public:
    virtual ~EntryOutput() = default;
    // The output needs the host's size, time and path of each entry.
    virtual bool NeedsHostDetails() const { return false; }
    virtual void Entry(const EntryRecord& record) = 0;
};

// The outputs of the run in hand, in the order they were added; the caller keeps each alive for
// the run and takes it out again (RemoveEntryOutput) before it goes.
void AddEntryOutput(EntryOutput& output);
void RemoveEntryOutput(EntryOutput& output);
const std::vector<EntryOutput*>& EntryOutputs();
