#include "platform/archive/archive_libraries.h"

std::vector<std::string> OpenArchiveLibraries() {
    std::vector<std::string> missing;
    for (SharedLibrary* library : {&LzmaLibrary(), &ZipLibrary(), &ArchiveLibrary()})
        if (std::string error = library->Open(); !error.empty()) missing.push_back(std::move(error));
    return missing;
}
