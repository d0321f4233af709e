// The database connection and its prepared statements, each closed by its owner. A failed call
// throws IndexError with SQLite's message (the caller tells it with the database's path), so
// that no caller goes on after half a change: the transaction it was in is rolled back when its
// guard goes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class IndexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class DatabaseAccess {
    Write,   // read and write an existing file
    Create,  // likewise, the file created when absent
    // Read only: the connection never writes the file nor its write-ahead log (a read-only
    // connection never checkpoints), though it makes the -wal and -shm files beside it when
    // they are absent and it may.
    Read,
};

class Database {
public:
    // busyMilliseconds is how long a call waits for another process that holds the write lock.
    Database(const std::string& path, DatabaseAccess access, int busyMilliseconds = 60000);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Execute(const std::string& sql);
    // Likewise, tried again while another connection's lock keeps it from running, for the
    // statements that SQLite does not wait for on its own (a change of the journal mode).
    void ExecuteWaiting(const std::string& sql);
    std::int64_t LastInsertId() const;
    sqlite3* Handle() const { return db_; }
    [[noreturn]] void Fail() const;
    // In WAL mode: the -wal and -shm files stay when the last connection closes, the -wal
    // emptied by its checkpoint, so that a user who may read the database but not make files
    // in its folder can still open it (a WAL reader needs both).
    void KeepWalFilesOnClose();

private:
    sqlite3* db_ = nullptr;
    int busyMilliseconds_;
    bool emptyWalOnClose_ = false;
};

class Statement {
public:
    Statement(Database& db, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters from 1.
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindBlob(int index, std::string_view bytes);
    Statement& BindNull(int index);
    // True while there is a row to read; false when done.
    bool Step();
    // Step to the end, for a statement that gives no rows.
    void Run();
    void Reset();

    std::int64_t Integer(int column) const;
    std::string Text(int column) const;  // a blob's bytes too
    bool IsNull(int column) const;

private:
    Database& db_;
    sqlite3_stmt* statement_ = nullptr;
};

// BEGIN IMMEDIATE: the write lock taken at once (waiting out another writer), so that the
// transaction never fails half-way for want of it. Rolled back unless Commit was called.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Database& db_;
    bool open_ = true;
};
