/*
 * Turns error codes into the processor's wording. Both public functions ask OwnMessage first and
 * differ only for the codes it does not know, where DriveFailureMessage adds the action and the
 * drive.
 */
#include "platform/shell/processor_messages.h"

#include <optional>

namespace {

// An empty result is no failure: it tells the caller to build its own fallback text.
std::optional<std::string_view> OwnMessage(ErrorCode error) {
    switch (error) {
        case ErrorCode::FileNotFound: return "File not found";
        case ErrorCode::PathNotFound: return "Path not found";
        case ErrorCode::PermissionDenied:
        case ErrorCode::PathFileAccessError:
        case ErrorCode::FileAlreadyExists: return "Access denied";
        case ErrorCode::BadFileName: return "Invalid path";
        case ErrorCode::DiskFull: return "Insufficient disk space";
        case ErrorCode::TooManyFiles: return "Too many files open";
        default: return std::nullopt;
    }
}

}  // namespace

std::string_view ProcessorMessage(ErrorCode error) {
    if (const std::optional<std::string_view> own = OwnMessage(error)) return *own;
    return error == ErrorCode::DiskNotReady ? "Not ready reading drive" : "General failure";
}

std::string DriveFailureMessage(ErrorCode error, std::string_view doing, char drive) {
    // A message found here drops doing and drive: DiskFull on drive C is just "Insufficient disk
    // space".
    if (const std::optional<std::string_view> own = OwnMessage(error)) return std::string(*own);
    const std::string_view failure =
        error == ErrorCode::DiskNotReady ? "Not ready" : "General failure";
    return std::string(failure) + " " + std::string(doing) + " drive " + drive;
}
