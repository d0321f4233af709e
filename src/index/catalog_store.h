// The catalogue database: every entry of every folder catalogued into it, kept up to date run by
// run. A folder's changes go in as one transaction, so a run stopped at any moment leaves each
// folder as the last whole run left it. Several processes may write in turn (WAL, a busy wait).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "index/sqlite_handle.h"
#include "runtime/entry_record.h"

// An entry with what the database adds to the record: the file's checksums, when it could be
// read whole.
struct CataloguedEntry {
    EntryRecord record;
    std::optional<std::uint32_t> crc32;
    std::string sha256;  // hex; empty when the file could not be read
};

struct FolderChanges {
    int added = 0;
    int changed = 0;
    int kept = 0;
    int gone = 0;
};

class CatalogStore {
public:
    // Opens the database, creating it when absent, and upgrades an older one.
    explicit CatalogStore(const std::string& path);
    // A database opened only to read, never written (not even checkpointed): absent is an
    // error, and one of another schema version than this program's is refused.
    static CatalogStore OpenToRead(const std::string& path);

    std::int64_t StartRun();
    void FinishRun(std::int64_t run);

    // Pre: run came from StartRun (of this process or another). The folder's rows made to
    // match `entries` (a FolderWriter given them all), all in one transaction: new and changed
    // entries written, unchanged ones kept (the folder's run moves on: no write of theirs),
    // entries not among them marked gone in `run`.
    FolderChanges WriteFolder(std::int64_t run, const std::string& folder,
                              const std::vector<CataloguedEntry>& entries);

    // The folders held at or under root (absolute, canonical) that a run of the tree found
    // empty or gone: those not in `catalogued` and not at or under one of `leftAlone` (folders
    // the run could not or would not look into). Their present entries are marked gone in
    // `run`, all in one transaction. Without withFoldersUnder, root alone (a run of one folder).
    void MarkEmptiedFolders(std::int64_t run, const std::string& root,
                            const std::vector<std::string>& catalogued,
                            const std::vector<std::string>& leftAlone,
                            bool withFoldersUnder = true);

    Database& Db() { return *db_; }

private:
    struct ReadOnly {};
    CatalogStore(const std::string& path, ReadOnly);

    std::unique_ptr<Database> db_;
};

// One folder's rows made to match its entries, written as they come, in one transaction that
// holds the database's write lock from the construction (which waits for another writer) to
// Commit. Gone without Commit, it leaves the folder as it was. After Commit it uses the
// database no more: what it still holds (the folder's rows as they were) is only memory.
class FolderWriter {
public:
    FolderWriter(CatalogStore& store, std::int64_t run, const std::string& folder);
    ~FolderWriter();
    FolderWriter(const FolderWriter&) = delete;
    FolderWriter& operator=(const FolderWriter&) = delete;

    // The entry of that host name as the folder held it, unless gone: its size, time and
    // checksums, which a run may take over for a file that did not change. Valid until Commit.
    const CataloguedEntry* Stored(const std::string& hostName) const;
    void Write(const CataloguedEntry& entry);
    // The entries not written are marked gone; then the transaction commits.
    FolderChanges Commit();

private:
    struct Rows;
    struct StoredRows;
    // The full-text words of inserted rows are added a range of rows at a time (one FTS5
    // segment each, where a row at a time would make one a row).
    static constexpr int WordsBatch = 256;
    void AwaitWords(std::int64_t id);
    void AddWords();

    Database& db_;
    std::int64_t run_;
    std::unique_ptr<Transaction> transaction_;
    std::int64_t folderId_ = 0;
    std::int64_t lastRun_ = 0;  // the run that saw the folder before this one
    std::unique_ptr<Rows> rows_;
    std::unique_ptr<StoredRows> stored_;
    FolderChanges changes_;
    std::int64_t wordsFirst_ = 0;  // the inserted rows whose words are still to be added
    std::int64_t wordsLast_ = 0;
    int wordsCount_ = 0;
};

// The forms of a description the database keeps: the bytes as the description file held them
// (lines joined by CR LF) and the same as UTF-8 text (lines joined by LF).
std::string StoredDescription(const std::vector<std::string>& lines);
std::string Utf8Description(const std::vector<std::string>& lines);
