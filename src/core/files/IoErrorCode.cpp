// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/IoErrorCode.h"

#include <cerrno>

#include "files/EInOutError.h"

namespace marks {

int IoErrorCode::fromErrno(int error) noexcept {
    switch (error) {
        case ENOENT:
            return kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kPathNotFound;
        case EMFILE:
        case ENFILE:
            return kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ENXIO:
        case ENODEV:
            return kAccessDenied;
        case EBADF:
            return kInvalidHandle;
        case ENOMEM:
            return kNotEnoughMemory;
        case EXDEV:
            return kNotSameDevice;
        case EWOULDBLOCK:
        case EBUSY:
        case ETXTBSY:
            return kSharingViolation;
        case ENOLCK:
            return kLockViolation;
        case EOPNOTSUPP:
            return kNotSupported;
        case ESTALE:
        case ETIMEDOUT:
        case ECONNRESET:
        case ENOTCONN:
        case EHOSTDOWN:
        case EHOSTUNREACH:
            return kNetworkError;
        case EEXIST:
            return kFileExists;
        case EINVAL:
            return kInvalidParameter;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kDiskFull;
        case EIO:
        case EUCLEAN:
            return kDeviceError;
        case EMLINK:
            return kTooManyLinks;
        default:
            return kOtherBase + error;
    }
}

int IoErrorCode::forPath(int error, FileOps& ops, const std::filesystem::path& path) {
    if (error != ENOENT) {
        return fromErrno(error);
    }
    std::filesystem::path directory = path.parent_path();
    if (directory.empty()) {
        directory = ".";
    }
    struct stat status {};
    if (ops.stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return kPathNotFound;
    }
    return kFileNotFound;
}

void IoErrorCode::raise(int error) {
    throw EInOutError(fromErrno(error));
}

void IoErrorCode::raiseForPath(int error, FileOps& ops, const std::filesystem::path& path) {
    throw EInOutError(forPath(error, ops, path));
}

}  // namespace marks
