/*
 * Checks what the catalogue database holds after folders are written to it, run by run. A run
 * number comes from StartRun, a folder's records go in under it, and finishing the folder settles
 * which entries were added, changed, kept or gone. The tests then read the rows back with their
 * own SQL, and use the printed search to see that the word index follows them. The last tests
 * build database files of other versions by hand, to check that older ones are upgraded and
 * unsuitable ones refused.
 */
#include "index/catalog_store.h"

#include <gtest/gtest.h>

#include "index/catalog_schema.h"
#include "index/catalog_search.h"
#include "index/database_output.h"
#include "index_test_data.h"
#include "platform/archive/crc32.h"

namespace {

// An entry joined with its runs. A crc32 of -1 stands for no checksum, which no real one can equal
// as they are unsigned, and gone is 0 while the file is there.
struct Row {
    std::string dosName, sha256, description, utf8, reason;
    std::int64_t crc32 = -1, size = 0, found = 0, seen = 0, changed = 0, gone = 0;
};

// Looks an entry up by host name alone, whatever its folder, so a test must not use one name in
// two folders. The columns are selected in the order in which the braces below fill the fields;
// change both together. A name that is not found fails the test here.
Row RowOf(CatalogStore& store, const std::string& name) {
    Statement row(store.Db(),
                  "SELECT dos_name, sha256, description, description_utf8, missing_reason, "
                  "coalesce(crc32, -1), size, found, r.seen_run, r.changed_run, "
                  "coalesce(r.gone_run, 0) FROM entries e JOIN entry_runs r ON r.entry = e.id "
                  "WHERE host_name = ?");
    row.Bind(1, name);
    EXPECT_TRUE(row.Step()) << name;
    return {row.Text(0),    row.Text(1),    row.Text(2),    row.Text(3),
            row.Text(4),    row.Integer(5), row.Integer(6), row.Integer(7),
            row.Integer(8), row.Integer(9), row.Integer(10)};
}

// Takes the first column of the first row, so the query has to give one, as count(*) does even
// when nothing matches.
std::int64_t Count(CatalogStore& store, const std::string& sql) {
    Statement count(store.Db(), sql);
    count.Step();
    return count.Integer(0);
}

TEST(CatalogStore, EntriesWrittenWithChecksumsAndBothFormsOfTheDescription) {
    ScratchDir scratch;
    CatalogStore store((scratch / "catalog.db").string());
    const std::int64_t run = store.StartRun();
    // The second file has no description and an empty format, the case of a plain file that is no
    // archive.
    const std::vector<TestFile> files = {
        {"game.zip", "abc", {"A \xC9\xCD\xBB game", "caf\x82 edition"}},
        {"readme.txt", "hello", {}, 800000000, ""},
    };
    const FolderChanges changes = CatalogueFolder(store, run, scratch / "area", files);
    EXPECT_EQ(changes.added, 2);

    const Row game = RowOf(store, "game.zip");
    EXPECT_EQ(game.sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(game.crc32, 0x352441C2);  // CRC-32 of "abc"
    // The description is stored twice. This form keeps the code page bytes, with CR LF between the
    // lines and none after the last; the other is UTF-8 with a bare LF.
    EXPECT_EQ(game.description, "A \xC9\xCD\xBB game\r\ncaf\x82 edition");
    EXPECT_EQ(game.utf8, "A ╔═╗ game\ncafé edition");
    EXPECT_EQ(game.found, 1);
    EXPECT_EQ(game.seen, run);

    const Row readme = RowOf(store, "readme.txt");
    EXPECT_EQ(readme.found, 0);
    EXPECT_EQ(readme.reason, "no FILE_ID.DIZ in the archive");
    EXPECT_EQ(readme.size, 5);
    // Write-ahead logging lets others read the database while a run writes to it. The mode is
    // asked of the database itself.
    Statement mode(store.Db(), "PRAGMA journal_mode");
    ASSERT_TRUE(mode.Step());
    EXPECT_EQ(mode.Text(0), "wal");
}

TEST(CatalogStore, ALaterRunKeepsTheUnchangedWritesTheChangedAndMarksTheGone) {
    ScratchDir scratch;
    CatalogStore store((scratch / "catalog.db").string());
    const std::filesystem::path area = scratch / "area";
    const std::int64_t first = store.StartRun();
    // One file for each fate in the second run: unchanged, changed and removed.
    CatalogueFolder(store, first, area,
                    {{"keep.zip", "same", {"Kept"}},
                     {"change.zip", "old", {"Old text"}},
                     {"remove.zip", "bye", {"Removed"}}});

    std::filesystem::remove(area / "remove.zip");
    const std::int64_t second = store.StartRun();
    // change.zip differs in both size and time, and remove.zip is not among the records. Each of
    // the four counts must come out as 1.
    const FolderChanges changes =
        CatalogueFolder(store, second, area,
                        {{"keep.zip", "same", {"Kept"}},
                         {"change.zip", "new contents", {"New text"}, 810000000},
                         {"added.zip", "fresh", {"Added"}}});
    EXPECT_EQ(changes.kept, 1);
    EXPECT_EQ(changes.changed, 1);
    EXPECT_EQ(changes.added, 1);
    EXPECT_EQ(changes.gone, 1);

    const Row kept = RowOf(store, "keep.zip");
    // For an unchanged file only the run that saw it moves on; the run that changed it stays the
    // first.
    EXPECT_EQ(kept.changed, first);
    EXPECT_EQ(kept.seen, second);
    const Row changed = RowOf(store, "change.zip");
    EXPECT_EQ(changed.changed, second);
    EXPECT_EQ(changed.description, "New text");
    EXPECT_EQ(changed.size, 12);
    // A removed file keeps its row, with the last run that saw it and the run that missed it. That
    // is why the table holds four entries although three files are left.
    const Row removed = RowOf(store, "remove.zip");
    EXPECT_EQ(removed.gone, second);
    EXPECT_EQ(removed.seen, first);
    EXPECT_EQ(Count(store, "SELECT count(*) FROM entries"), 4);

    // The words follow the rows: the old description's words are gone, the new ones there.
    const auto found = [&](const std::string& word) {
        return Printed([&](std::FILE* out) { PrintSearch(store, {word}, ResultStyle::Plain, out); });
    };
    EXPECT_EQ(found("Old"), "");
    EXPECT_NE(found("New").find("change.zip"), std::string::npos);
    EXPECT_EQ(found("Removed"), "");  // gone entries are not found

    // A file that comes back is there again.
    WriteFile(area / "remove.zip", "bye");
    const std::int64_t third = store.StartRun();
    const FolderChanges back = CatalogueFolder(store, third, area,
                                               {{"keep.zip", "same", {"Kept"}},
                                                {"change.zip", "new contents", {"New text"}, 810000000},
                                                {"added.zip", "fresh", {"Added"}},
                                                {"remove.zip", "bye", {"Removed"}}});
    // The file that returns counts as added, although its row was there all along. Its gone mark
    // is cleared, which RowOf gives as 0.
    EXPECT_EQ(back.added, 1);
    EXPECT_EQ(back.kept, 3);
    EXPECT_EQ(RowOf(store, "remove.zip").gone, 0);
    EXPECT_EQ(RowOf(store, "remove.zip").seen, third);
    EXPECT_EQ(RowOf(store, "keep.zip").seen, third);
}

// A file whose size and time the database holds is not read again: its checksums stay.
TEST(CatalogStore, AnUnchangedFileKeepsItsChecksumsWithoutARead) {
    ScratchDir scratch;
    CatalogStore store((scratch / "catalog.db").string());
    const std::filesystem::path area = scratch / "area";
    CatalogueFolder(store, store.StartRun(), area, {{"a.zip", "abc", {"A"}}});
    // Without permissions the file cannot be opened by an ordinary user, so its checksum can only
    // survive if the row's own is kept.
    std::filesystem::permissions(area / "a.zip", std::filesystem::perms::none);
    DatabaseOutput output(store, store.StartRun(), area.string(), RealFiles());
    // The record has the same size and time as the first run's, which is what makes the file count
    // as unchanged.
    output.Entry(RecordFor(area, {"a.zip", "abc", {"A"}}, 1));
    EXPECT_EQ(output.Finish().kept, 1);
    EXPECT_EQ(RowOf(store, "a.zip").crc32, 0x352441C2);
}

// Records cross to the database's thread in batches whose room is reused: over several
// batches, each row holds its own entry's fields, none left over from the entry before, and
// its words are found, also when the largest id is taken (SQLite then picks ids at random).
TEST(CatalogStore, EveryRowOfAFolderOfManyBatchesHoldsItsOwnEntry) {
    std::vector<TestFile> files;
    // Descriptions come with every third entry and an empty format with every fifth, so neighbours
    // differ and a field left over from the entry before would show.
    for (int i = 0; i < 700; ++i) {
        TestFile file{"f" + std::to_string(i) + ".zip", std::to_string(i), {}};
        if (i % 3 == 0) file.description = {"line one of " + std::to_string(i), "two", "three"};
        if (i % 5 == 0) file.format = "";
        files.push_back(file);
    }
    for (const bool largestIdTaken : {false, true}) {
        SCOPED_TRACE(largestIdTaken ? "ids at random" : "ids in turn");
        ScratchDir scratch;
        CatalogStore store((scratch / "catalog.db").string());
        // The row with the largest id belongs to another folder, and its format is not empty, so
        // it stays out of the counts further down.
        if (largestIdTaken)
            store.Db().Execute(
                "INSERT INTO runs VALUES (1, 0, 0); INSERT INTO folders VALUES (1, '/other', 1);"
                "INSERT INTO entries(id, folder, number, host_name, name, dos_name, size, "
                "modified, size_text, date_text, format, method, description, "
                "description_utf8, found, missing_reason, changed_run) VALUES "
                "(9223372036854775807, 1, 1, 'x', 'x', 'X', 0, 0, '0', '', 'ZIP', '', '', '', "
                "0, '', 1)");
        EXPECT_EQ(CatalogueFolder(store, store.StartRun(), scratch / "area", files).added, 700);
        for (int i = 0; i < 700; ++i) {
            SCOPED_TRACE(files[i].name);
            const Row row = RowOf(store, files[i].name);
            EXPECT_EQ(row.description, i % 3 == 0 ? StoredDescription(files[i].description) : "");
            EXPECT_EQ(row.found, i % 3 == 0 ? 1 : 0);
            EXPECT_EQ(row.size, static_cast<std::int64_t>(files[i].contents.size()));
            // The checksum is worked out here from the contents, so a row that got another entry's
            // checksum is found out.
            EXPECT_EQ(row.crc32,
                      static_cast<std::int64_t>(Crc32(std::span(
                          reinterpret_cast<const std::uint8_t*>(files[i].contents.data()),
                          files[i].contents.size()))));
        }
        // Every fifth of 0 to 699 gives 140 entries.
        EXPECT_EQ(Count(store, "SELECT count(*) FROM entries WHERE format = ''"), 140);
        const std::string ofArea = "SELECT count(*) FROM entries WHERE folder = (SELECT id FROM "
                                   "folders WHERE path = '" + (scratch / "area").string() + "')";
        // No entry of the folder may be missing from the word index; each name ends in "zip", so
        // that word must lead to them all.
        EXPECT_EQ(Count(store, ofArea + " AND id NOT IN (SELECT rowid FROM entry_words('zip'))"), 0);
        // Only descriptions hold "one", and every third of 0 to 699 has a description: 234
        // entries.
        EXPECT_EQ(Count(store, ofArea + " AND id IN (SELECT rowid FROM entry_words('one'))"), 234);
    }
}

TEST(CatalogStore, AFolderWhoseRunDidNotEndIsLeftAsItWas) {
    ScratchDir scratch;
    CatalogStore store((scratch / "catalog.db").string());
    const std::filesystem::path area = scratch / "area";
    CatalogueFolder(store, store.StartRun(), area, {{"a.zip", "abc", {"A"}}});
    {
        // The output goes out of scope without Finish, so nothing of this run may remain: b.zip
        // gets no row, and a.zip, which the run never recorded, is not marked as gone.
        DatabaseOutput output(store, store.StartRun(), area.string(), RealFiles());
        WriteFile(area / "b.zip", "b");
        output.Entry(RecordFor(area, {"b.zip", "b", {"B"}}, 1));
    }  // never finished
    EXPECT_EQ(Count(store, "SELECT count(*) FROM entries WHERE gone_run IS NULL"), 1);
    EXPECT_EQ(RowOf(store, "a.zip").gone, 0);
}

// Every older version: its rows kept with their meanings (what is there, what went and which
// runs saw, changed and missed each), found by the search, and carried on by a later run.
TEST(CatalogSchema, AnOlderDatabaseIsUpgradedWithEveryRowAndItsRuns) {
    for (int old = 1; old < CurrentSchemaVersion(); ++old) {
        SCOPED_TRACE("from version " + std::to_string(old));
        ScratchDir scratch;
        const std::string path = (scratch / "old.db").string();
        const std::filesystem::path area = scratch / "area";
        {
            // The inner block closes this connection before the file is opened again as a
            // catalogue.
            Database db(path, DatabaseAccess::Create);
            // On an empty file the upgrade steps stop at the given version, which builds a
            // database just as that version had it.
            UpgradeSchema(db, old);
            // Run 2 saw the folder: old.zip still there, lost.zip gone since run 1 saw it.
            db.Execute(
                "INSERT INTO runs VALUES (1, 0, 0), (2, 0, 0);"
                "INSERT INTO folders VALUES (1, '" + area.string() + "', 2);"
                "INSERT INTO entries(folder, number, host_name, name, dos_name, size, modified, "
                "size_text, date_text, format, method, description, description_utf8, found, "
                "missing_reason, seen_run, changed_run, gone_run) VALUES "
                "(1, 1, 'old.zip', 'old.zip', 'OLD.ZIP', 3, 0, '3', '01-01-95', 'ZIP', '', "
                "'Ancient', 'Ancient', 1, '', 2, 1, NULL), "
                "(1, 2, 'lost.zip', 'lost.zip', 'LOST.ZIP', 3, 0, '3', '01-01-95', 'ZIP', '', "
                "'Vanished', 'Vanished', 1, '', 1, 1, 2)");
        }
        const auto found = [&](CatalogStore& store, const std::string& word) {
            return Printed(
                [&](std::FILE* out) { PrintSearch(store, {word}, ResultStyle::Plain, out); });
        };
        // A version whose tables read as the current one's is searched as it is.
        if (old >= OldestReadableSchemaVersion()) {
            CatalogStore reader = CatalogStore::OpenToRead(path);
            EXPECT_NE(found(reader, "ancient").find(area.string() + "/old.zip"), std::string::npos);
        }
        CatalogStore store(path);
        Statement version(store.Db(), "PRAGMA user_version");
        ASSERT_TRUE(version.Step());
        EXPECT_EQ(version.Integer(0), CurrentSchemaVersion());
        const Row kept = RowOf(store, "old.zip");
        EXPECT_EQ(kept.description, "Ancient");
        EXPECT_EQ(kept.seen, 2);
        EXPECT_EQ(kept.changed, 1);
        EXPECT_EQ(kept.gone, 0);
        const Row lost = RowOf(store, "lost.zip");
        // The two numbers differ, so an upgrade that mixed up the run that last saw the file with
        // the run that missed it would fail here.
        EXPECT_EQ(lost.seen, 1);
        EXPECT_EQ(lost.gone, 2);
        EXPECT_NE(found(store, "ancient").find(area.string() + "/old.zip"), std::string::npos);
        // The row is kept but must not be found: an index filled again during the upgrade has to
        // leave gone entries out.
        EXPECT_EQ(found(store, "vanished"), "");

        // A run that finds old.zip removed and a new file: it was last seen by run 2.
        const std::int64_t third = store.StartRun();
        // The run records new.zip alone, so old.zip becomes gone in it.
        CatalogueFolder(store, third, area, {{"new.zip", "new", {"Brand new"}}});
        EXPECT_NE(found(store, "brand").find(area.string() + "/new.zip"), std::string::npos);
        EXPECT_EQ(found(store, "ancient"), "");
        EXPECT_EQ(RowOf(store, "old.zip").gone, third);
        EXPECT_EQ(RowOf(store, "old.zip").seen, 2);
        // An entry that was gone already keeps the run that first missed it, rather than taking
        // the number of each later one.
        EXPECT_EQ(RowOf(store, "lost.zip").gone, 2);
        EXPECT_EQ(RowOf(store, "new.zip").seen, third);
        EXPECT_EQ(Count(store, "SELECT count(*) FROM entries"), 3);
    }
}

TEST(CatalogSchema, ANewerOrForeignDatabaseIsRefusedUntouched) {
    ScratchDir scratch;
    const std::string newer = (scratch / "newer.db").string();
    const std::string foreign = (scratch / "foreign.db").string();
    {
        // Version 99 stands for a database from a later program, and the table mail for a file of
        // some other program. Both are closed at the end of the block, before they are tried.
        Database db(newer, DatabaseAccess::Create);
        db.Execute("PRAGMA user_version = 99");
        Database other(foreign, DatabaseAccess::Create);
        other.Execute("CREATE TABLE mail(id INTEGER)");
    }
    EXPECT_THROW(CatalogStore{newer}, IndexError);
    EXPECT_THROW(CatalogStore{foreign}, IndexError);
    // A reader needs an existing file: an absent one is an error, not an empty catalogue.
    EXPECT_THROW(CatalogStore::OpenToRead((scratch / "absent.db").string()), IndexError);
    // Reading never upgrades an older one: that is left to a run that writes it.
    const std::string older = (scratch / "older.db").string();
    {
        Database db(older, DatabaseAccess::Create);
        UpgradeSchema(db, 1);
    }
    // Version 1 lies below the oldest version that can be read as it is, so opening it to read
    // fails.
    EXPECT_THROW(CatalogStore::OpenToRead(older), IndexError);
    {
        // The version is read again through a plain connection, since opening a CatalogStore would
        // itself upgrade the file.
        Database db(older, DatabaseAccess::Write);
        Statement version(db, "PRAGMA user_version");
        ASSERT_TRUE(version.Step());
        EXPECT_EQ(version.Integer(0), 1);
    }
    Database check(foreign, DatabaseAccess::Write);
    Statement tables(check, "SELECT count(*) FROM sqlite_schema");
    ASSERT_TRUE(tables.Step());
    // The one table is the foreign mail; a refusal that came after creating the catalogue's own
    // tables would give more.
    EXPECT_EQ(tables.Integer(0), 1);
}

}  // namespace
