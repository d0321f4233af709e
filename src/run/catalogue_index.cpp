#include "run/catalogue_index.h"

#include <cstdio>
#include <cstring>

#include "index/catalog_store.h"
#include "index/database_output.h"
#include "index/web_index.h"
#include "platform/posix/posix_file_system.h"
#include "runtime/dos_services.h"
#include "runtime/file_table.h"
#include "runtime/host_lookups.h"
#include "runtime/run_report.h"
#include "runtime/run_state.h"

namespace {

struct IndexSettings {
    std::string database;
    std::string html;
};

IndexSettings& Settings() {
    static IndexSettings settings;
    return settings;
}

// The database and the run of this process, opened when the first folder needs them.
struct OpenIndex {
    std::unique_ptr<CatalogStore> store;
    std::int64_t run = 0;
    bool failed = false;  // told once; the runs go on without the database
};

OpenIndex& Index() {
    static OpenIndex index;
    return index;
}

void TellIndexFailure(const std::string& path, const std::string& operation,
                      const std::string& cause) {
    ReportIndexFailure({"", path, operation, cause});
}

CatalogStore* Store() {
    OpenIndex& index = Index();
    const std::optional<std::string> path = CatalogueDatabasePath();
    if (!path || index.failed) return nullptr;
    if (!index.store) {
        try {
            index.store = std::make_unique<CatalogStore>(*path);
            if (index.run == 0) index.run = index.store->StartRun();
        } catch (const IndexError& failure) {
            index.store.reset();
            index.failed = true;
            TellIndexFailure(*path, "cannot open the database", failure.what());
            return nullptr;
        }
    }
    return index.store.get();
}

std::string FolderKey(const std::string& hostPath) {
    const HostResult<std::string> real = TheDos().Files().RealPath(hostPath);
    return real.Ok() ? real.value : hostPath;
}

}  // namespace

// Passes each record on; once the last entry of the folder is in, writes the folder whole.
class FolderIndexing::Output : public EntryOutput {
public:
    Output(CatalogStore& store, std::int64_t run, std::string folder, bool webIndexAfter)
        : database_(store, run, std::move(folder), ProcessFileSystem()),
          webIndexAfter_(webIndexAfter) {}

    bool NeedsHostDetails() const override { return database_.NeedsHostDetails(); }

    void Entry(const EntryRecord& record) override {
        if (failed_) return;
        try {
            database_.Entry(record);
            if (record.number != Counts.FilesToProcess) return;
            database_.Finish();
        } catch (const IndexError& failure) {
            failed_ = true;
            TellIndexFailure(CatalogueDatabasePath().value_or(""),
                             "cannot write the folder into the database", failure.what());
            return;
        }
        if (webIndexAfter_) FinishCatalogueIndex(TheDos().Files());
    }

private:
    DatabaseOutput database_;
    bool webIndexAfter_;
    bool failed_ = false;
};

void ReadCatalogueIndexSettings(const EnvironmentLookup& environment) {
    Settings().database = environment("TAVORIN_DATABASE").value_or("");
    Settings().html = environment("TAVORIN_HTML").value_or("");
}

std::optional<std::string> CatalogueDatabasePath() {
    const IndexSettings& settings = Settings();
    if (!settings.database.empty()) return settings.database;
    if (!settings.html.empty()) return settings.html + "/catalogue.db";
    return std::nullopt;
}

FolderIndexing::FolderIndexing(bool webIndexAfter) {
    CatalogStore* store = Store();
    if (!store) return;
    const std::optional<std::string> folder = HostPathOf(RunState.SourcePath);
    if (!folder) return;
    try {
        output_ = std::make_unique<Output>(*store, Index().run, FolderKey(*folder), webIndexAfter);
    } catch (const IndexError& failure) {
        TellIndexFailure(CatalogueDatabasePath().value_or(""), "cannot read the database",
                         failure.what());
        return;
    }
    AddEntryOutput(*output_);
}

FolderIndexing::~FolderIndexing() {
    if (output_) RemoveEntryOutput(*output_);
}

void StartCatalogueIndexRun() {
    if (!Store()) return;
    // A connection must not cross a fork: each child opens its own, in the same run.
    Index().store.reset();
}

namespace {

void MarkEmptied(const std::string& source, const std::vector<std::string>& catalogued,
                 const std::vector<std::string>& leftAlone, bool withFoldersUnder) {
    CatalogStore* store = Store();
    if (!store) return;
    const HostResult<std::string> real = ProcessFileSystem().RealPath(source);
    const std::string root = real.Ok() ? real.value : source;
    const auto keys = [&root](const std::vector<std::string>& relatives) {
        std::vector<std::string> paths;
        for (const std::string& relative : relatives)
            paths.push_back(relative.empty() ? root
                                             : std::string(root).append("/").append(relative));
        return paths;
    };
    try {
        store->MarkEmptiedFolders(Index().run, root, keys(catalogued), keys(leftAlone),
                                  withFoldersUnder);
    } catch (const IndexError& failure) {
        TellIndexFailure(CatalogueDatabasePath().value_or(""),
                         "cannot mark the emptied folders in the database", failure.what());
    }
}

}  // namespace

void MarkEmptiedTreeFolders(const std::string& source, const std::vector<std::string>& catalogued,
                            const std::vector<std::string>& leftAlone) {
    MarkEmptied(source, catalogued, leftAlone, true);
}

void MarkEmptiedFolder(const std::string& source) { MarkEmptied(source, {}, {}, false); }

void FinishCatalogueIndex(HostFileSystem& fs) {
    CatalogStore* store = Store();
    if (!store) return;
    try {
        store->FinishRun(Index().run);
    } catch (const IndexError&) {
        // The run's end time is a remark; the folders are in.
    }
    const std::string& html = Settings().html;
    if (html.empty()) return;
    const HostResult<std::string> directory = fs.RealPath(html);
    if (!directory.Ok()) {
        TellIndexFailure(html, "cannot write the web index", std::strerror(directory.error));
        return;
    }
    try {
        WriteWebIndex(*store, directory.value, fs);
    } catch (const IndexError& failure) {
        TellIndexFailure(html, "cannot write the web index", failure.what());
    }
}
