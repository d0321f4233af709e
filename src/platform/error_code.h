// The run-time errors a failing operation reports, with the numbers and standard messages of the
// system's language. Adapters return them as values; run control raises them
// (run/error_dispatch.h).
#pragma once

#include <string_view>

enum class ErrorCode : int {
    None = 0,
    IllegalFunctionCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    DeviceTimeout = 24,
    DeviceFault = 25,
    OutOfPaper = 27,
    BadFileNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DeviceIoError = 57,
    FileAlreadyExists = 58,
    DiskFull = 61,
    InputPastEndOfFile = 62,
    BadFileName = 64,
    TooManyFiles = 67,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    DiskNotReady = 71,
    PathFileAccessError = 75,
    PathNotFound = 76,
};

constexpr std::string_view ErrorMessage(ErrorCode code) {
    switch (code) {
        case ErrorCode::None: return "No error";
        case ErrorCode::IllegalFunctionCall: return "Illegal function call";
        case ErrorCode::Overflow: return "Overflow";
        case ErrorCode::OutOfMemory: return "Out of memory";
        case ErrorCode::SubscriptOutOfRange: return "Subscript out of range";
        case ErrorCode::DeviceTimeout: return "Device timeout";
        case ErrorCode::DeviceFault: return "Device fault";
        case ErrorCode::OutOfPaper: return "Out of paper";
        case ErrorCode::BadFileNumber: return "Bad file name or number";
        case ErrorCode::FileNotFound: return "File not found";
        case ErrorCode::BadFileMode: return "Bad file mode";
        case ErrorCode::FileAlreadyOpen: return "File already open";
        case ErrorCode::DeviceIoError: return "Device I/O error";
        case ErrorCode::FileAlreadyExists: return "File already exists";
        case ErrorCode::DiskFull: return "Disk full";
        case ErrorCode::InputPastEndOfFile: return "Input past end of file";
        case ErrorCode::BadFileName: return "Bad file name";
        case ErrorCode::TooManyFiles: return "Too many files";
        case ErrorCode::DeviceUnavailable: return "Device unavailable";
        case ErrorCode::PermissionDenied: return "Permission denied";
        case ErrorCode::DiskNotReady: return "Disk not ready";
        case ErrorCode::PathFileAccessError: return "Path/File access error";
        case ErrorCode::PathNotFound: return "Path not found";
    }
    return "Unprintable error";
}
