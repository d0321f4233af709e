// Finding entries by the words of their names and descriptions: full-text search over the
// catalogue, best matches first, printed for a reader (the words marked on a terminal) or as
// JSON lines for a program.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "index/catalog_store.h"
#include "platform/shell/dir_layout.h"  // GroupedNumber

enum class ResultStyle {
    Plain,   // UTF-8 text
    Marked,  // UTF-8 text, the words found shown in reverse video (a terminal)
    Json,    // one JSON object a line
};

// The words as a full-text query: each word a token to match as written (no operators of the
// query language reach it); a word ending in '*' matches as a prefix. Empty for no words.
std::string SearchQuery(const std::vector<std::string>& words);

// Prints each entry (not gone) that has every word in its name or description. Returns how many
// were printed.
int PrintSearch(CatalogStore& store, const std::vector<std::string>& words, ResultStyle style,
                std::FILE* out);

// A time since the epoch as local "YYYY-MM-DD HH:MM".
std::string ShownDateTime(std::int64_t seconds);
