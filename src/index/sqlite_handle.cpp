#include "index/sqlite_handle.h"

#include <sqlite3.h>

namespace {

int OpenFlags(DatabaseAccess access) {
    switch (access) {
        case DatabaseAccess::Write: return SQLITE_OPEN_READWRITE;
        case DatabaseAccess::Create: return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        case DatabaseAccess::Read: return SQLITE_OPEN_READONLY;
    }
    return SQLITE_OPEN_READONLY;
}

}  // namespace

Database::Database(const std::string& path, DatabaseAccess access, int busyMilliseconds)
    : busyMilliseconds_(busyMilliseconds) {
    const int flags = OpenFlags(access) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw IndexError(message);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyMilliseconds);
}

Database::~Database() {
    // The checkpoint of the last connection's close then truncates the -wal to nothing, so
    // that the next one to open reads no stale log.
    if (emptyWalOnClose_)
        sqlite3_exec(db_, "PRAGMA journal_size_limit = 0", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
}

void Database::KeepWalFilesOnClose() {
    int persist = 1;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist) != SQLITE_OK)
        Fail();
    emptyWalOnClose_ = true;
}

void Database::Fail() const {
    // SQLite's words for it ("attempt to write a readonly database") would send the user
    // looking at the wrong file.
    if (sqlite3_extended_errcode(db_) == SQLITE_READONLY_DIRECTORY)
        throw IndexError(
            "its -wal and -shm files are not both there, and this user may not make them in its "
            "folder (a catalogue run into the database leaves them there)");
    throw IndexError(sqlite3_errmsg(db_));
}

void Database::Execute(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw IndexError(text);
    }
}

void Database::ExecuteWaiting(const std::string& sql) {
    for (int waited = 0;; waited += 10) {
        const int status = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
        if (status == SQLITE_OK) return;
        const int primary = status & 0xFF;
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || waited >= busyMilliseconds_)
            Fail();
        sqlite3_sleep(10);
    }
}

std::int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

Statement::Statement(Database& db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v3(db.Handle(), sql.c_str(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK)
        db.Fail();
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) db_.Fail();
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    if (sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK)
        db_.Fail();
    return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
    // An empty blob is still a blob, not NULL.
    if (sqlite3_bind_blob64(statement_, index, bytes.empty() ? "" : bytes.data(), bytes.size(),
                            SQLITE_TRANSIENT) != SQLITE_OK)
        db_.Fail();
    return *this;
}

Statement& Statement::BindNull(int index) {
    if (sqlite3_bind_null(statement_, index) != SQLITE_OK) db_.Fail();
    return *this;
}

bool Statement::Step() {
    const int status = sqlite3_step(statement_);
    if (status == SQLITE_ROW) return true;
    if (status == SQLITE_DONE) return false;
    sqlite3_reset(statement_);
    db_.Fail();
}

void Statement::Run() {
    while (Step()) {
    }
    Reset();
}

void Statement::Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

std::int64_t Statement::Integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string Statement::Text(int column) const {
    const void* bytes = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    if (!bytes) return {};
    return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

Transaction::Transaction(Database& db) : db_(db) { db_.Execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    if (open_) sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
    db_.Execute("COMMIT");
    open_ = false;
}
