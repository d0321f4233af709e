// What the catalogue holds twice: the same file (by SHA-256) in more than one place, and
// archives that are different files but carry the same description (one upload under two
// names, repacked). Groups costliest first, each with what its copies take.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "index/catalog_search.h"
#include "index/catalog_store.h"

struct DuplicateFile {
    std::string folder;
    std::string hostName;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
};

struct DuplicateGroup {
    enum class Kind { SameFile, SameDescription } kind = Kind::SameFile;
    std::string sha256;       // of the same-file group
    std::string description;  // of the same-description group, UTF-8
    std::vector<DuplicateFile> files;
    // What a cleaner would win: all but one copy of a file, all but the largest archive of a
    // description.
    std::uint64_t copiesCost = 0;
};

std::vector<DuplicateGroup> FindDuplicates(CatalogStore& store);

// Prints the groups and a closing line with the totals; returns how many groups there were.
int PrintDuplicates(CatalogStore& store, ResultStyle style, std::FILE* out);
