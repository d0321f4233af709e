/*
 * Defines the run's shared entry table and counts, reset together.
 */
#include "catalog/file_table.h"

FileTableEntries FileTable;
CatalogCounts Counts;

void ResetFileTable() {
    FileTable.Clear();
    Counts = CatalogCounts{};
}
