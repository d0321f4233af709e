// The database's layout, as a list of steps: step N takes a database of version N-1 to version
// N, and PRAGMA user_version holds the version reached. A new database runs every step; an older
// one runs the steps it lacks, each in the same transaction as the version it sets.
#pragma once

#include "index/sqlite_handle.h"

// The version this program writes.
int CurrentSchemaVersion();
// The version the database holds; 0 for one no catalogue run has made.
int StoredVersion(Database& db);
// The oldest version a search or a duplicates run reads as it is: the steps since only changed
// how rows are written.
int OldestReadableSchemaVersion();

// Brings the database up to `version` (by default the current one). Throws IndexError for a
// database of a newer version than this program knows, or that is not a catalogue.
void UpgradeSchema(Database& db, int version = CurrentSchemaVersion());
