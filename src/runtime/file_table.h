// The table of accepted directory entries, the counts of the cataloguing and the two flags its
// steps hand on to each other. A restart returns all of them to their start values.
#pragma once

#include <deque>
#include <string>

struct FileTableEntry {
    std::string FileName;  // at most 12 characters
    std::string SizeText;  // at most 9
    std::string DateText;  // at most 10
    // TAVORIN_FORMATS=all: the archive format its content shows ("LZH", ...), empty for none.
    std::string Format;
};

// The cells of the progress bar, which BarCells fills.
inline constexpr int BarLength = 37;

struct CatalogCounts {
    int FilesToProcess = 0;
    int ZipCount = 0;
    int ArjCount = 0;
    int OtherArchiveCount = 0;  // TAVORIN_FORMATS=all: archives not named .ZIP or .ARJ
    int ZipsProcessed = 0;
    int ArjsProcessed = 0;
    int FoundCount = 0;
    int MissingCount = 0;
    int KeptCount = 0;  // entries whose description the older listing gave
    int FilesRemaining = 0;
    int BarCells = 0;
};

struct CatalogFlags {
    // The listing writer's: an entry line has been started and no description text has
    // followed it yet.
    bool DescriptionPending = false;
    // The entry loop's: the description file of the entry in hand opened, so it is deleted at
    // the end of the entry.
    bool DescriptionFound = false;
};

// Entries are numbered from 1 in the order of their lines in the directory listing; the table
// grows with the directory, since a collection of thousands of files must be listed whole. It
// grows by blocks, never moving what it holds: no spare capacity, no second copy while growing.
class FileTableEntries {
public:
    // Pre: 1 <= number <= size.
    FileTableEntry& operator[](int number) {
        return entries_[static_cast<std::size_t>(number - 1)];
    }
    // Adds an empty entry and returns it; its number is the new size.
    FileTableEntry& Add() { return entries_.emplace_back(); }
    int Size() const { return static_cast<int>(entries_.size()); }
    void Clear() { entries_.clear(); }

private:
    std::deque<FileTableEntry> entries_;
};

extern FileTableEntries FileTable;
extern CatalogCounts Counts;
extern CatalogFlags Flags;

void ResetFileTable();
