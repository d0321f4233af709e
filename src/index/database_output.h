// The database as an output of a catalogue run: one folder's entries, checksummed as they come
// (a file whose size and time the database already holds keeps the checksums it has there),
// written in one transaction when the folder's run has ended whole. Gone before that, it
// writes nothing: the folder stays as the database had it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "index/catalog_store.h"
#include "platform/posix/host_file_system.h"
#include "runtime/entry_record.h"

class DatabaseOutput : public EntryOutput {
public:
    // folder: the folder's host path as the database keys it (absolute, canonical).
    DatabaseOutput(CatalogStore& store, std::int64_t run, std::string folder, HostFileSystem& fs);

    bool NeedsHostDetails() const override { return true; }
    void Entry(const EntryRecord& record) override;

    // The folder's run ended whole: its rows written.
    FolderChanges Finish();

private:
    CatalogStore& store_;
    std::int64_t run_;
    std::string folder_;
    HostFileSystem& fs_;
    std::unordered_map<std::string, KnownFile> known_;
    std::vector<CataloguedEntry> entries_;
};
