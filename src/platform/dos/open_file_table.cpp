/*
 * Keeps each open file in the array slot of its own number, where a null pointer means the number
 * is free and slot 0 stays unused. Closing and discarding both empty the slot, which destroys the
 * file.
 */
#include "platform/dos/open_file_table.h"

DosStatus OpenFileTable::CheckFree(int number) const {
    if (!IsValid(number)) return ErrorCode::BadFileNumber;
    if (files_[static_cast<std::size_t>(number)]) return ErrorCode::FileAlreadyOpen;
    return {};
}

// Checks nothing itself: a number out of range would index outside the array, and a file already
// in the slot would be destroyed without Close.
void OpenFileTable::Attach(int number, std::unique_ptr<DosFile> file) {
    files_[static_cast<std::size_t>(number)] = std::move(file);
}

DosFile* OpenFileTable::Get(int number) {
    return IsValid(number) ? files_[static_cast<std::size_t>(number)].get() : nullptr;
}

bool OpenFileTable::IsOpen(int number) const {
    return IsValid(number) && files_[static_cast<std::size_t>(number)] != nullptr;
}

DosStatus OpenFileTable::Close(int number) {
    DosFile* file = Get(number);
    if (!file) return ErrorCode::BadFileNumber;
    const DosStatus status = file->Close();
    files_[static_cast<std::size_t>(number)].reset();
    return status;
}

DosStatus OpenFileTable::CloseAll() {
    DosStatus first;
    for (int number = 1; number <= kHighestNumber; ++number) {
        if (!IsOpen(number)) continue;
        const DosStatus status = Close(number);
        // first converts to true while it is Ok, so later failures do not replace it.
        if (first && !status) first = status;
    }
    return first;
}

void OpenFileTable::DiscardAll() {
    for (int number = 1; number <= kHighestNumber; ++number) {
        if (!IsOpen(number)) continue;
        files_[static_cast<std::size_t>(number)]->Discard();
        files_[static_cast<std::size_t>(number)].reset();
    }
}
