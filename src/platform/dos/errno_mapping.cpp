#include "platform/dos/errno_mapping.h"

#include <cerrno>

ErrorCode ErrorFromErrno(int error, ErrnoSubject subject) {
    switch (error) {
        case ENOENT:
            return subject == ErrnoSubject::File ? ErrorCode::FileNotFound
                                                 : ErrorCode::PathNotFound;
        case ENOTDIR: return ErrorCode::PathNotFound;
        case ELOOP:
            // A file opened to be written is never reached through a symlink: one in its place
            // is an access error, as a directory there is. On the way, it is a path that leads
            // nowhere.
            return subject == ErrnoSubject::File ? ErrorCode::PathFileAccessError
                                                 : ErrorCode::PathNotFound;
        case EACCES:
        case EPERM:
            // A directory that refuses is a write-protected disk to DOS; a file that refuses is
            // an access error.
            return subject == ErrnoSubject::File ? ErrorCode::PathFileAccessError
                                                 : ErrorCode::PermissionDenied;
        case EROFS: return ErrorCode::PermissionDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return ErrorCode::DiskFull;
        case ENAMETOOLONG: return ErrorCode::BadFileName;
        case EISDIR:
        case EEXIST:
        case ETXTBSY:
        case EBUSY: return ErrorCode::PathFileAccessError;
        case EMFILE:
        case ENFILE: return ErrorCode::TooManyFiles;
        case ENXIO:
        case ENODEV: return ErrorCode::DeviceUnavailable;
        default: return ErrorCode::DeviceIoError;
    }
}

DosError HostError(int error, ErrnoSubject subject, std::string hostPath) {
    return {ErrorFromErrno(error, subject), {error, std::move(hostPath)}};
}
