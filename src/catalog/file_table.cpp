#include "catalog/file_table.h"

std::array<FileTableEntry, FileTableCapacity + 1> FileTable;
CatalogCounts Counts;

void ResetFileTable() {
    FileTable.fill(FileTableEntry{});
    Counts = CatalogCounts{};
}
