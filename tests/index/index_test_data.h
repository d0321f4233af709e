// Entries for the index tests: real files in a scratch folder, with the records a catalogue run
// would hand the outputs for them.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "index/catalog_store.h"
#include "index/database_output.h"
#include "support/host_files.h"
#include "support/real_files.h"

// A file of the folder with its contents and time, and the description its record carries.
struct TestFile {
    std::string name;
    std::string contents;
    std::vector<std::string> description;  // code page 437 lines; empty: none found
    std::int64_t modified = 800000000;
    std::string format = "ZIP";
};

inline EntryRecord RecordFor(const std::filesystem::path& folder, const TestFile& file,
                             int number) {
    EntryRecord record;
    record.number = number;
    record.hostName = file.name;
    record.dosName = file.name.size() <= 12 ? file.name : file.name.substr(0, 6) + "~1.ZIP";
    record.hostPath = (folder / file.name).string();
    record.size = file.contents.size();
    record.modified = file.modified;
    record.sizeText = std::to_string(file.contents.size());
    record.dateText = "05-10-95";
    record.format = file.format;
    record.method = file.format.empty() ? "" : "deflate";
    record.descriptionFound = !file.description.empty();
    record.descriptionLines = file.description;
    if (file.description.empty()) record.missingReason = "no FILE_ID.DIZ in the archive";
    return record;
}

// Lays the files out in the folder and catalogues them into the store as one folder's run.
inline FolderChanges CatalogueFolder(CatalogStore& store, std::int64_t run,
                                     const std::filesystem::path& folder,
                                     const std::vector<TestFile>& files) {
    std::filesystem::create_directories(folder);
    DatabaseOutput output(store, run, folder.string(), RealFiles());
    int number = 0;
    for (const TestFile& file : files) {
        const std::filesystem::path path = folder / file.name;
        if (!std::filesystem::exists(path) || ReadFileText(path) != file.contents)
            WriteFile(path, file.contents);
        const timespec times[2] = {{file.modified, 0}, {file.modified, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        output.Entry(RecordFor(folder, file, ++number));
    }
    return output.Finish();
}

// What a function printed to a FILE*.
template <typename Print>
std::string Printed(Print print) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&buffer, &size);
    print(out);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}
