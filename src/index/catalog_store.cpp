#include "index/catalog_store.h"

#include <algorithm>
#include <ctime>
#include <unordered_map>
#include <unordered_set>

#include "index/catalog_schema.h"
#include "index/text_forms.h"
#include "platform/text/cp437.h"

namespace {

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// A row of the folder as the database holds it, for the comparison with the run's record.
struct StoredRow {
    std::int64_t id = 0;
    bool gone = false;
    CataloguedEntry entry;
};

constexpr const char* RowColumns =
    "id, gone_run IS NOT NULL, number, host_name, dos_name, size, modified, size_text, "
    "date_text, format, method, crc32, sha256, description, found, missing_reason";

StoredRow ReadRow(const Statement& row) {
    StoredRow stored;
    stored.id = row.Integer(0);
    stored.gone = row.Integer(1) != 0;
    EntryRecord& record = stored.entry.record;
    record.number = static_cast<int>(row.Integer(2));
    record.hostName = row.Text(3);
    record.dosName = row.Text(4);
    record.size = static_cast<std::uint64_t>(row.Integer(5));
    record.modified = row.Integer(6);
    record.sizeText = row.Text(7);
    record.dateText = row.Text(8);
    record.format = row.Text(9);
    record.method = row.Text(10);
    if (!row.IsNull(11)) stored.entry.crc32 = static_cast<std::uint32_t>(row.Integer(11));
    stored.entry.sha256 = row.Text(12);
    record.descriptionLines.clear();
    record.descriptionLines.push_back(row.Text(13));  // compared as one stored form
    record.descriptionFound = row.Integer(14) != 0;
    record.missingReason = row.Text(15);
    return stored;
}

bool SameEntry(const StoredRow& stored, const CataloguedEntry& entry) {
    const EntryRecord& a = stored.entry.record;
    const EntryRecord& b = entry.record;
    return a.number == b.number && a.dosName == b.dosName && a.size == b.size &&
           a.modified == b.modified && a.sizeText == b.sizeText && a.dateText == b.dateText &&
           a.format == b.format && a.method == b.method &&
           a.descriptionFound == b.descriptionFound && a.missingReason == b.missingReason &&
           a.descriptionLines.front() == StoredDescription(b.descriptionLines) &&
           stored.entry.crc32 == entry.crc32 && stored.entry.sha256 == entry.sha256;
}

struct FolderRow {
    std::int64_t id = 0;
    std::int64_t lastRun = 0;  // the run that saw the folder before this one; 0 for a new one
};

// The folder's row, its run moved on to `run`: that run is now the one that saw every entry the
// folder still holds.
FolderRow TouchFolder(Database& db, std::int64_t run, const std::string& folder) {
    Statement find(db, "SELECT id, run FROM folders WHERE path = ?");
    find.Bind(1, folder);
    if (find.Step()) {
        const FolderRow row{find.Integer(0), find.Integer(1)};
        Statement touch(db, "UPDATE folders SET run = ? WHERE id = ?");
        touch.Bind(1, run).Bind(2, row.id).Run();
        return row;
    }
    Statement add(db, "INSERT INTO folders(path, run) VALUES (?, ?)");
    add.Bind(1, folder).Bind(2, run).Run();
    return {db.LastInsertId(), 0};
}

// Binds the record's columns from parameter 1 on, in the order of the INSERT and UPDATE below.
void BindEntry(Statement& statement, const CataloguedEntry& entry) {
    const EntryRecord& record = entry.record;
    statement.Bind(1, std::int64_t{record.number})
        .Bind(2, record.hostName)
        .Bind(3, ValidUtf8(record.hostName))
        .Bind(4, record.dosName)
        .Bind(5, static_cast<std::int64_t>(record.size))
        .Bind(6, record.modified)
        .Bind(7, record.sizeText)
        .Bind(8, record.dateText)
        .Bind(9, record.format)
        .Bind(10, record.method);
    if (entry.crc32) statement.Bind(11, std::int64_t{*entry.crc32});
    else statement.BindNull(11);
    if (entry.sha256.empty()) statement.BindNull(12);
    else statement.Bind(12, entry.sha256);
    statement.BindBlob(13, StoredDescription(record.descriptionLines))
        .Bind(14, Utf8Description(record.descriptionLines))
        .Bind(15, std::int64_t{record.descriptionFound ? 1 : 0})
        .Bind(16, record.missingReason);
}

}  // namespace

std::string StoredDescription(const std::vector<std::string>& lines) {
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) bytes += "\r\n";
        bytes += lines[i];
    }
    return bytes;
}

std::string Utf8Description(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += Cp437ToUtf8(lines[i]);
    }
    return text;
}

CatalogStore::CatalogStore(const std::string& path)
    : db_(std::make_unique<Database>(path, DatabaseAccess::Create)) {
    // WAL: a reader (a search meanwhile) never waits for a writer nor sees half a folder; NORMAL
    // sync keeps every committed folder through a crash of the program (a power cut may lose the
    // last folders, never leave one half written).
    // Set once, by the first process to open the file; another opening it at the same moment
    // waits for that.
    db_->ExecuteWaiting("PRAGMA journal_mode = WAL");
    db_->KeepWalFilesOnClose();
    db_->Execute("PRAGMA synchronous = NORMAL");
    db_->Execute("PRAGMA foreign_keys = ON");
    // A folder's transaction keeps its pages in memory rather than spilling them to the file
    // before the commit.
    db_->Execute("PRAGMA cache_size = -65536");
    UpgradeSchema(*db_);
}

CatalogStore::CatalogStore(const std::string& path, ReadOnly)
    : db_(std::make_unique<Database>(path, DatabaseAccess::Read)) {
    const int stored = StoredVersion(*db_);
    if (stored == 0) throw IndexError("not a catalogue database");
    // Reading never upgrades: that is a catalogue run's change to make. A version whose tables
    // read as the current one's is read as it is.
    const std::string of = "the database is of version " + std::to_string(stored);
    const std::string current = std::to_string(CurrentSchemaVersion());
    if (stored > CurrentSchemaVersion())
        throw IndexError(of + ", newer than this program's " + current);
    if (stored < OldestReadableSchemaVersion())
        throw IndexError(of + ", older than this program's " + current +
                         " (a catalogue run into it upgrades it)");
}

CatalogStore CatalogStore::OpenToRead(const std::string& path) {
    return CatalogStore(path, ReadOnly{});
}

std::int64_t CatalogStore::StartRun() {
    Statement add(*db_, "INSERT INTO runs(started) VALUES (?)");
    add.Bind(1, Now()).Run();
    return db_->LastInsertId();
}

void CatalogStore::FinishRun(std::int64_t run) {
    Statement finish(*db_, "UPDATE runs SET finished = ? WHERE id = ?");
    finish.Bind(1, Now()).Bind(2, run).Run();
}

FolderChanges CatalogStore::WriteFolder(std::int64_t run, const std::string& folder,
                                        const std::vector<CataloguedEntry>& entries) {
    FolderWriter writer(*this, run, folder);
    for (const CataloguedEntry& entry : entries) writer.Write(entry);
    return writer.Commit();
}

namespace {

bool AtOrUnder(const std::string& path, const std::string& folder) {
    if (path == folder) return true;
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    return path.starts_with(prefix);
}

}  // namespace

void CatalogStore::MarkEmptiedFolders(std::int64_t run, const std::string& root,
                                     const std::vector<std::string>& catalogued,
                                     const std::vector<std::string>& leftAlone,
                                     bool withFoldersUnder) {
    const std::unordered_set<std::string> kept(catalogued.begin(), catalogued.end());
    Transaction transaction(*db_);
    {
        std::vector<std::int64_t> emptied;
        Statement folders(*db_, "SELECT id, path FROM folders");
        while (folders.Step()) {
            const std::string path = folders.Text(1);
            if (!(withFoldersUnder ? AtOrUnder(path, root) : path == root) || kept.count(path))
                continue;
            if (std::ranges::any_of(leftAlone, [&](const std::string& skipped) {
                    return AtOrUnder(path, skipped);
                }))
                continue;
            emptied.push_back(folders.Integer(0));
        }
        // The folder's run stays: it is the last that saw these entries.
        Statement markGone(*db_,
                           "UPDATE entries SET gone_run = ?1, seen_run = "
                           "(SELECT run FROM folders WHERE id = ?2) "
                           "WHERE folder = ?2 AND gone_run IS NULL");
        for (const std::int64_t id : emptied) markGone.Bind(1, run).Bind(2, id).Run();
    }
    transaction.Commit();
}

struct FolderWriter::Rows {
    explicit Rows(Database& db)
        : insert(db,
                 "INSERT INTO entries(number, host_name, name, dos_name, size, modified, "
                 "size_text, date_text, format, method, crc32, sha256, description, "
                 "description_utf8, found, missing_reason, folder, changed_run) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
                 "?16, ?17, ?18)"),
          update(db,
                 "UPDATE entries SET number = ?1, host_name = ?2, name = ?3, dos_name = ?4, "
                 "size = ?5, modified = ?6, size_text = ?7, date_text = ?8, format = ?9, "
                 "method = ?10, crc32 = ?11, sha256 = ?12, description = ?13, "
                 "description_utf8 = ?14, found = ?15, missing_reason = ?16, "
                 "seen_run = NULL, changed_run = ?18, gone_run = NULL WHERE id = ?17"),
          markGone(db, "UPDATE entries SET gone_run = ?1, seen_run = ?2 WHERE id = ?3"),
          addWords(db,
                   "INSERT INTO entry_words(rowid, name, description_utf8) "
                   "SELECT id, name, description_utf8 FROM entries WHERE id BETWEEN ?1 AND ?2") {}

    // An unchanged entry has no statement: the folder's run, moved on, says that it was seen.
    Statement insert;
    Statement update;
    Statement markGone;
    Statement addWords;  // of the rows inserted, a range of ids at a time
};

struct FolderWriter::StoredRows {
    std::unordered_map<std::string, StoredRow> byName;
    std::unordered_set<std::int64_t> present;  // the rows written or kept by this run
};

FolderWriter::FolderWriter(CatalogStore& store, std::int64_t run, const std::string& folder)
    : db_(store.Db()), run_(run), transaction_(std::make_unique<Transaction>(db_)),
      rows_(std::make_unique<Rows>(db_)), stored_(std::make_unique<StoredRows>()) {
    const FolderRow touched = TouchFolder(db_, run, folder);
    folderId_ = touched.id;
    lastRun_ = touched.lastRun;
    Statement rows(db_, std::string("SELECT ") + RowColumns + " FROM entries WHERE folder = ?");
    rows.Bind(1, folderId_);
    while (rows.Step()) {
        StoredRow row = ReadRow(rows);
        std::string key = row.entry.record.hostName;
        stored_->byName.emplace(std::move(key), std::move(row));
    }
}

FolderWriter::~FolderWriter() = default;

const CataloguedEntry* FolderWriter::Stored(const std::string& hostName) const {
    const auto found = stored_->byName.find(hostName);
    return found == stored_->byName.end() || found->second.gone ? nullptr : &found->second.entry;
}

void FolderWriter::Write(const CataloguedEntry& entry) {
    Rows& rows = *rows_;
    const auto found = stored_->byName.find(entry.record.hostName);
    if (found == stored_->byName.end()) {
        BindEntry(rows.insert, entry);
        rows.insert.Bind(17, folderId_).Bind(18, run_).Run();
        ++changes_.added;
        AwaitWords(db_.LastInsertId());
        return;
    }
    const StoredRow& row = found->second;
    if (!stored_->present.insert(row.id).second) return;  // a name given twice: the first holds
    if (!row.gone && SameEntry(row, entry)) {
        ++changes_.kept;
    } else {
        BindEntry(rows.update, entry);
        rows.update.Bind(17, row.id).Bind(18, run_).Run();
        if (row.gone) ++changes_.added;
        else ++changes_.changed;
    }
}

// New rows take the next id, so their words go in by ranges; an id out of turn (SQLite picks
// one at random once the largest is taken) closes the range before it.
void FolderWriter::AwaitWords(std::int64_t id) {
    if (wordsCount_ > 0 && id != wordsLast_ + 1) AddWords();
    if (wordsCount_ == 0) wordsFirst_ = id;
    wordsLast_ = id;
    if (++wordsCount_ == WordsBatch) AddWords();
}

void FolderWriter::AddWords() {
    if (wordsCount_ == 0) return;
    rows_->addWords.Bind(1, wordsFirst_).Bind(2, wordsLast_).Run();
    wordsCount_ = 0;
}

FolderChanges FolderWriter::Commit() {
    AddWords();
    Rows& rows = *rows_;
    for (const auto& [name, row] : stored_->byName) {
        if (row.gone || stored_->present.count(row.id)) continue;
        rows.markGone.Bind(1, run_).Bind(2, lastRun_).Bind(3, row.id).Run();
        ++changes_.gone;
    }
    rows_.reset();  // the statements go before the transaction ends
    transaction_->Commit();
    return changes_;
}
