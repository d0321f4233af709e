// The files open by number, 1 to 15.
#pragma once

#include <array>
#include <memory>

#include "platform/dos/dos_file.h"

class OpenFileTable {
public:
    static constexpr int kHighestNumber = 15;

    // Ok when the number is valid and free; File already open or Bad file number otherwise.
    DosStatus CheckFree(int number) const;
    // Pre: CheckFree(number) is Ok.
    void Attach(int number, std::unique_ptr<DosFile> file);
    // Null for a number not open.
    DosFile* Get(int number);
    bool IsOpen(int number) const;

    // The number is free afterwards, whether or not the close succeeded.
    DosStatus Close(int number);
    // Closes every file; closing with nothing open is not an error. Reports the first failure.
    DosStatus CloseAll();
    // Closes every file, and discards every one that would take its name at its close.
    void DiscardAll();

private:
    static bool IsValid(int number) { return number >= 1 && number <= kHighestNumber; }

    std::array<std::unique_ptr<DosFile>, kHighestNumber + 1> files_;
};
