/*
 * Defines the catalogue's global state, emptied in place; references to entries end there.
 */
#include "runtime/file_table.h"

FileTableEntries FileTable;
CatalogCounts Counts;
CatalogFlags Flags;

void ResetFileTable() {
    FileTable.Clear();
    Counts = CatalogCounts{};
    Flags = CatalogFlags{};
}
