#include "index/catalog_schema.h"

#include <array>
#include <string>

namespace {

// Never change a step once released: a database made by it exists. Add a step instead.
constexpr std::array<const char*, 4> Steps = {
    // 1: the runs, the folders and every entry each run found in them. Paths and host names
    // are the host's bytes as they are (name is the host name made valid UTF-8, for the search).
    R"sql(
CREATE TABLE runs(
  id INTEGER PRIMARY KEY,
  started INTEGER NOT NULL,
  finished INTEGER);
CREATE TABLE folders(
  id INTEGER PRIMARY KEY,
  path TEXT NOT NULL UNIQUE,
  run INTEGER NOT NULL REFERENCES runs(id));
CREATE TABLE entries(
  id INTEGER PRIMARY KEY,
  folder INTEGER NOT NULL REFERENCES folders(id),
  number INTEGER NOT NULL,
  host_name TEXT NOT NULL,
  name TEXT NOT NULL,
  dos_name TEXT NOT NULL,
  size INTEGER NOT NULL,
  modified INTEGER NOT NULL,
  size_text TEXT NOT NULL,
  date_text TEXT NOT NULL,
  format TEXT NOT NULL,
  method TEXT NOT NULL,
  crc32 INTEGER,
  sha256 TEXT,
  description BLOB NOT NULL,
  description_utf8 TEXT NOT NULL,
  found INTEGER NOT NULL,
  missing_reason TEXT NOT NULL,
  seen_run INTEGER NOT NULL REFERENCES runs(id),
  changed_run INTEGER NOT NULL REFERENCES runs(id),
  gone_run INTEGER REFERENCES runs(id),
  UNIQUE(folder, host_name));
CREATE INDEX entries_by_sha256 ON entries(sha256);
)sql",
    // 2: full-text search over names and descriptions (the columns named as the entries' own,
    // which the search reads its text from), kept in step with the entries by
    // triggers, so in the same transaction as every change.
    R"sql(
CREATE VIRTUAL TABLE entry_words USING fts5(
  name, description_utf8, content='entries', content_rowid='id',
  tokenize='unicode61 remove_diacritics 2');
CREATE TRIGGER entries_words_insert AFTER INSERT ON entries BEGIN
  INSERT INTO entry_words(rowid, name, description_utf8)
    VALUES (new.id, new.name, new.description_utf8);
END;
CREATE TRIGGER entries_words_delete AFTER DELETE ON entries BEGIN
  INSERT INTO entry_words(entry_words, rowid, name, description_utf8)
    VALUES ('delete', old.id, old.name, old.description_utf8);
END;
CREATE TRIGGER entries_words_update AFTER UPDATE OF name, description_utf8 ON entries BEGIN
  INSERT INTO entry_words(entry_words, rowid, name, description_utf8)
    VALUES ('delete', old.id, old.name, old.description_utf8);
  INSERT INTO entry_words(rowid, name, description_utf8)
    VALUES (new.id, new.name, new.description_utf8);
END;
INSERT INTO entry_words(entry_words) VALUES ('rebuild');
)sql",
    // 3: the run that last saw an entry still there is its folder's run (folders.run: a folder's
    // rows are made whole by each run of it), so an unchanged entry costs no write; an entry's
    // own seen_run is kept only once it is gone (the last run that saw it), NULL before.
    // entry_runs gives every entry's three runs as before.
    R"sql(
ALTER TABLE entries ADD COLUMN seen_while_there INTEGER REFERENCES runs(id);
UPDATE entries SET seen_while_there = seen_run WHERE gone_run IS NOT NULL;
ALTER TABLE entries DROP COLUMN seen_run;
ALTER TABLE entries RENAME COLUMN seen_while_there TO seen_run;
CREATE VIEW entry_runs AS
  SELECT e.id AS entry, coalesce(e.seen_run, f.run) AS seen_run, e.changed_run, e.gone_run
  FROM entries e JOIN folders f ON f.id = e.folder;
)sql",
    // 4: a new entry's words are added by the program that inserts it, for a range of new rows
    // at once, in the same transaction: FTS5 writes its pending words out at every statement
    // that changes it, so a trigger made a segment of every row (four fifths of the time a new
    // folder took to write). Changes and deletions keep their triggers; the index is as before.
    R"sql(
DROP TRIGGER entries_words_insert;
)sql",
};

bool HasOtherTables(Database& db) {
    Statement tables(db, "SELECT count(*) FROM sqlite_schema");
    return tables.Step() && tables.Integer(0) > 0;
}

}  // namespace

int CurrentSchemaVersion() { return static_cast<int>(Steps.size()); }

int StoredVersion(Database& db) {
    Statement version(db, "PRAGMA user_version");
    return version.Step() ? static_cast<int>(version.Integer(0)) : 0;
}

int OldestReadableSchemaVersion() { return 3; }

void UpgradeSchema(Database& db, int version) {
    Transaction transaction(db);
    const int stored = StoredVersion(db);
    if (stored > CurrentSchemaVersion())
        throw IndexError("the database is of version " + std::to_string(stored) +
                         ", newer than this program's " +
                         std::to_string(CurrentSchemaVersion()));
    if (stored == 0 && HasOtherTables(db))
        throw IndexError("the file holds a database that is not a catalogue");
    if (stored >= version) return;
    for (int step = stored; step < version; ++step) db.Execute(Steps[static_cast<std::size_t>(step)]);
    db.Execute("PRAGMA user_version = " + std::to_string(version));
    transaction.Commit();
}
