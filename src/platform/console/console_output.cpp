#include "platform/console/console_output.h"

#include "platform/posix/posix_file_system.h"
#include "platform/posix/write_all.h"

// The terminal and the pipe are not the disk: no test's file system stands in for them.
bool WriteConsoleBytes(int fd, std::string_view bytes) {
    return WriteAll(ProcessFileSystem(), fd, bytes) == 0;
}
