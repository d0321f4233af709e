// The database as an output of a catalogue run: one folder's entries, checksummed and written
// as they come by a thread of their own, so that the run does not wait for the database, in one
// transaction that commits when the folder's run has ended whole (Finish). A file whose size and
// time the database already holds keeps the checksums it has there and is not read again. Gone
// before Finish, it writes nothing: the folder stays as the database had it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "index/catalog_store.h"
#include "platform/posix/host_file_system.h"
#include "runtime/entry_record.h"

class DatabaseOutput : public EntryOutput {
public:
    // folder: the folder's host path as the database keys it (absolute, canonical). fs is used
    // from the writing thread: it must be one that more than one thread may call.
    DatabaseOutput(CatalogStore& store, std::int64_t run, std::string folder, HostFileSystem& fs);
    ~DatabaseOutput() override;
    DatabaseOutput(const DatabaseOutput&) = delete;
    DatabaseOutput& operator=(const DatabaseOutput&) = delete;

    // The folder is known, so one stat of folder/host name gives the size and time: cheaper
    // than the feed's lookup of the DOS path.
    bool NeedsHostDetails() const override { return false; }
    void Entry(const EntryRecord& record) override;

    // The folder's run ended whole: its rows committed. Throws IndexError when the database
    // could not be written (nothing of the folder is then).
    FolderChanges Finish();

private:
    void Work();
    // The entry's size, time and checksums filled in (its record as the run gave it).
    void Checksum(CataloguedEntry& entry, const FolderWriter& writer);

    CatalogStore& store_;
    std::int64_t run_;
    std::string folder_;
    HostFileSystem& fs_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<CataloguedEntry> waiting_;  // the first waitingCount_ are entries; the rest spare
    std::size_t waitingCount_ = 0;
    bool ended_ = false;     // no more entries: commit
    bool abandoned_ = false;  // no more entries: leave the folder as it was
    bool done_ = false;       // the thread is through with the database (committed or failed)
    std::condition_variable doneWake_;
    FolderChanges changes_;
    std::exception_ptr failure_;
    std::thread worker_;  // last: it starts once everything it uses is there
};
