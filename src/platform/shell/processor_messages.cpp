#include "platform/shell/processor_messages.h"

std::string_view ProcessorMessage(ErrorCode error) {
    switch (error) {
        case ErrorCode::FileNotFound: return "File not found";
        case ErrorCode::PathNotFound: return "Path not found";
        case ErrorCode::PermissionDenied:
        case ErrorCode::PathFileAccessError:
        case ErrorCode::FileAlreadyExists: return "Access denied";
        case ErrorCode::BadFileName: return "Invalid path";
        case ErrorCode::DiskFull: return "Insufficient disk space";
        case ErrorCode::TooManyFiles: return "Too many files open";
        case ErrorCode::DiskNotReady: return "Not ready reading drive";
        default: return "General failure";
    }
}
