#include "index/database_output.h"

#include <utility>

#include "index/file_checksums.h"

DatabaseOutput::DatabaseOutput(CatalogStore& store, std::int64_t run, std::string folder,
                               HostFileSystem& fs)
    : store_(store), run_(run), folder_(std::move(folder)), fs_(fs),
      known_(store.KnownFiles(folder_)) {}

void DatabaseOutput::Entry(const EntryRecord& record) {
    CataloguedEntry entry{record, std::nullopt, {}};
    // The quick check of a file that did not change: same size, same time.
    const auto known = known_.find(record.hostName);
    if (known != known_.end() && known->second.size == record.size &&
        known->second.modified == record.modified && !known->second.sha256.empty()) {
        entry.crc32 = known->second.crc32;
        entry.sha256 = known->second.sha256;
    } else if (const auto sums = ReadFileChecksums(fs_, record.hostPath)) {
        entry.crc32 = sums->crc32;
        entry.sha256 = sums->sha256;
    }
    entries_.push_back(std::move(entry));
}

FolderChanges DatabaseOutput::Finish() { return store_.WriteFolder(run_, folder_, entries_); }
