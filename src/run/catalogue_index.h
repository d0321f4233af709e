// The catalogue database and the web index as outputs of the program's runs: TAVORIN_DATABASE
// names the database, TAVORIN_HTML the folder of the web index (whose database, without
// TAVORIN_DATABASE, is catalogue.db in that folder). With neither set, nothing here runs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/drive_map.h"
#include "platform/posix/host_file_system.h"

void ReadCatalogueIndexSettings(const EnvironmentLookup& environment);

// The database's path, when a database or a web index is wanted.
std::optional<std::string> CatalogueDatabasePath();

// The database output of one folder's run, registered while this lives; the folder's entries
// go into the database once its last entry is in. Does nothing when no database is wanted.
// Pre: the run state names the folder (the dialogue or the command line has run).
class FolderIndexing {
public:
    // webIndexAfter: the run is this one folder, so its end is the catalogue's end
    // (FinishCatalogueIndex follows the folder).
    explicit FolderIndexing(bool webIndexAfter);
    ~FolderIndexing();
    FolderIndexing(const FolderIndexing&) = delete;
    FolderIndexing& operator=(const FolderIndexing&) = delete;

    class Output;

private:
    std::unique_ptr<Output> output_;
};

// Before the folders of a tree are catalogued in child processes of this one: the run that
// they all belong to is started, and no connection to the database is left open for the
// children to inherit.
void StartCatalogueIndexRun();

// After the folders of a tree (source: absolute; the others relative to it): the folders the
// database holds under the source that the walk found empty or gone get their entries marked
// gone in this run; those it left alone (unreadable, links not followed, the target) keep theirs.
void MarkEmptiedTreeFolders(const std::string& source, const std::vector<std::string>& catalogued,
                            const std::vector<std::string>& leftAlone);
// After a run of one folder that found no files there: its entries in the database are gone.
void MarkEmptiedFolder(const std::string& source);

// The end of the program's catalogue, every folder done: the run is marked finished and the
// web index written from the database. A failure is told on standard error and in the report.
void FinishCatalogueIndex(HostFileSystem& fs);
