// The DOS services as the procedures of a run call them: a failure is raised as a run-time
// error and reaches the handler in force.
#pragma once

#include <string>
#include <string_view>

// Changes the current directory of the drive the path names; the current drive stays.
void ChangeDirectory(std::string_view dosPath);
void DeleteFile(std::string_view dosPath);
// Closing with nothing open is not an error.
void CloseAllFiles();
