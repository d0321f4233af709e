// The table of accepted directory entries and the counts of the cataloguing.
#pragma once

#include <array>
#include <string>

inline constexpr int FileTableCapacity = 500;

struct FileTableEntry {
    std::string FileName;  // at most 12 characters
    std::string SizeText;  // at most 9
    std::string DateText;  // at most 10
};

struct CatalogCounts {
    int FilesToProcess = 0;
    int ZipCount = 0;
    int ArjCount = 0;
    int ZipsProcessed = 0;
    int ArjsProcessed = 0;
    int FoundCount = 0;
    int MissingCount = 0;
    int FilesRemaining = 0;
    int BarCells = 0;
};

// Entries are numbered from 1; FileTable[0] is unused so that numbers index directly.
extern std::array<FileTableEntry, FileTableCapacity + 1> FileTable;
extern CatalogCounts Counts;

void ResetFileTable();
