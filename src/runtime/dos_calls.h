// The DOS services as the procedures of a run call them: a failure is raised as a run-time
// error and reaches the handler in force.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/local_time.h"
#include "platform/error_code.h"
#include "platform/posix/host_file_system.h"

// Changes the current directory of the drive the path names; the current drive stays.
void ChangeDirectory(std::string_view dosPath);
void DeleteFile(std::string_view dosPath);
// The letter of the current drive.
char CurrentDrive();
// The current directory of a drive in DOS names, without the drive and the leading "\"; empty at
// the root. A drive that does not exist, or a directory longer than DOS's 63 characters, raises.
std::string DriveCurrentDirectory(char driveLetter);
// True when the name matches a file or directory (DOS names and host names alike, ignoring
// letter case); a device name is no entry of a directory.
// A lookup that fails for any other reason than a missing name raises: the name may be there.
bool EntryExists(std::string_view dosPath);
// The entries of the directory that bear the host name in some letter case, whatever each is (a
// dangling symlink too), by their host names. A directory that cannot be read raises: the name
// may be there.
std::vector<std::string> NameCaseVariants(std::string_view dosDirectory, std::string_view name);

// The files a run opens, by the numbers the DOS services know them by.
enum class FileNumber : int {
    DirectoryListing = 1,  // DIRTEMP, the source directory as the DIR command listed it
    Listing = 2,           // the listing being written
    Description = 3,       // the description file extracted from one archive
    KeptListing = 4,       // the older listing, read back for the entries it keeps
};

void OpenForInput(FileNumber number, std::string_view dosPath);
// As OpenForInput, but the error is handed back rather than raised (None once the file is open),
// for a caller whose handler depends on why the open failed.
ErrorCode OpenForInputOrError(FileNumber number, std::string_view dosPath);
void CreateForOutput(FileNumber number, std::string_view dosPath);
// A file that takes the name only when it is closed whole, by CloseFile or CloseAllFiles; until
// then the name keeps what it had, and the ending after a disk error, a signal or an error report
// leaves nothing of it.
void CreateWholeForOutput(FileNumber number, std::string_view dosPath);
// Which file is open under the number (device and inode), and whose.
HostStat OpenFileStat(FileNumber number);
void WriteToFile(FileNumber number, std::string_view bytes);
void FlushFile(FileNumber number);
// True when nothing follows the current position.
bool AtEndOfFile(FileNumber number);
// Pre: not AtEndOfFile(number).
std::uint8_t PeekFileByte(FileNumber number);
std::uint8_t ReadFileByte(FileNumber number);
// The bytes read ahead from the current position, empty only at the end (failing as
// AtEndOfFile fails); ConsumeFileBytes moves past the first count of them.
std::span<const std::uint8_t> BufferedFileBytes(FileNumber number);
void ConsumeFileBytes(FileNumber number, std::size_t count);
void CloseFile(FileNumber number);
// Closing with nothing open is not an error.
void CloseAllFiles();
// As CloseAllFiles, for the ending that reports a disk error: a close that fails too (the last
// buffered bytes of the listing not written) has nothing to add to that report, and raising it
// there would turn the report into an error report. A file made by CreateWholeForOutput is not
// whole, and goes without taking its name.
void CloseAllFilesAfterDiskError();

// The system date (and time), local.
LocalDateTime Today();
