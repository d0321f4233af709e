// The record of each finished entry, handed to every output registered beside the listing (the
// database, the web index). Built while the entry loop works through the entry; with no output
// registered it costs nothing, and the host's size, time and path are looked up only while an
// output asks for them.
#pragma once

#include <string>

// Reads which outputs are registered, once before the first entry.
void StartEntryFeed();
// Starts the record of table entry `number`.
void BeginEntryRecord(int number);
// A description line, as the listing received it.
void AddRecordLine(const std::string& text);
// The entry has no description file.
void MarkRecordMissing();
// Why the entry will be listed without a description when that is not the archive's doing (its
// archive could not be read, the description file was not its own); MarkRecordMissing keeps it.
void NoteRecordMissingReason(const std::string& reason);
// Whether an output receives the records: only then is the member's method worth naming.
bool EntryRecordsWanted();
// The description member's method, as the archive's reader named it (in-process extraction).
void NoteRecordMethod(const std::string& method);
// Hands the finished record to every output.
void FinishEntryRecord();
