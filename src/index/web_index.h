// The catalogue as a static web index: index.html lists the folders with their counts, a page
// per folder shows every entry in the listing's columns with its description art, and a search
// box on every page finds entries by their words without a server (words.js, loaded as a
// script, so the pages work from file: URLs too). Written from the database, so every folder
// it holds is there, whichever process catalogued it.
#pragma once

#include <string>

#include "index/catalog_store.h"
#include "platform/posix/host_file_system.h"

struct WebIndexTotals {
    int folders = 0;
    int entries = 0;
};

// Pre: directory exists and is the canonical host path of a directory (links to the files are
// made relative to it). Throws IndexError when a file cannot be written, naming it.
WebIndexTotals WriteWebIndex(CatalogStore& store, const std::string& directory,
                             HostFileSystem& fs);

// The path from the directory `from` to `to`, both absolute and canonical ("../files/a").
std::string RelativePath(const std::string& from, const std::string& to);
