// The DOS services as the procedures of a run call them: a failure is raised as a run-time
// error and reaches the handler in force.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Changes the current directory of the drive the path names; the current drive stays.
void ChangeDirectory(std::string_view dosPath);
void DeleteFile(std::string_view dosPath);

// Files by number: 1 the directory listing, 2 the listing, 3 the description file.
void OpenForInput(int number, std::string_view dosPath);
void CreateForOutput(int number, std::string_view dosPath);
void WriteToFile(int number, std::string_view bytes);
void FlushFile(int number);
// True when nothing follows the current position.
bool AtEndOfFile(int number);
// Pre: not AtEndOfFile(number).
std::uint8_t PeekFileByte(int number);
std::uint8_t ReadFileByte(int number);
void CloseFile(int number);
// Closing with nothing open is not an error.
void CloseAllFiles();

struct SystemDate {
    int Year, Month, Day;
};
SystemDate Today();
