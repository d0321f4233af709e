#include "platform/archive/archive_libraries.h"

std::vector<std::string> OpenArchiveLibraries(bool everyFormat) {
    std::vector<SharedLibrary*> wanted{&LzmaLibrary(), &ZipLibrary()};
    if (everyFormat) wanted.push_back(&ArchiveLibrary());
    std::vector<std::string> missing;
    for (SharedLibrary* library : wanted)
        if (std::string error = library->Open(); !error.empty()) missing.push_back(std::move(error));
    return missing;
}
