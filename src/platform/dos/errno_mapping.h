// How a failed host call reads as a DOS error: the same errno means different things for a file,
// a directory or a transfer of bytes.
#pragma once

#include <string>

#include "platform/dos/dos_result.h"
#include "platform/error_code.h"

enum class ErrnoSubject {
    File,       // opening, creating or deleting a file; its name is the last component
    Directory,  // a directory on the way, or the directory being changed to or listed
    Transfer    // reading, writing or closing an open file
};

ErrorCode ErrorFromErrno(int error, ErrnoSubject subject);

// The DOS error of a failed host call on hostPath, with the host's errno and path kept.
DosError HostError(int error, ErrnoSubject subject, std::string hostPath);
