// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/IoErrorCode.h"

#include <cerrno>
#include <string>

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

namespace {

// As the system itself allows before it gives ELOOP.
constexpr int kMaxLinks = 40;

// Where a chain of links from `path` ends (the path itself when it is no
// link), so that a dangling link is judged by the file it names.
std::filesystem::path followLinks(FileOps& ops, std::filesystem::path path) {
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat status {};
        if (ops.lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            break;
        }
        std::string link(static_cast<std::size_t>(status.st_size) + 1, '\0');
        const ssize_t size = ops.readlink(path.c_str(), link.data(), link.size());
        if (size < 0 || static_cast<std::size_t>(size) >= link.size()) {
            break;
        }
        link.resize(static_cast<std::size_t>(size));
        path = path.parent_path() / std::filesystem::path(link);
    }
    return path;
}

}  // namespace

int IoErrorCode::forPath(int error, FileOps& ops, const std::filesystem::path& path) {
    if (error != ENOENT) {
        return fromErrno(error);
    }
    std::filesystem::path directory = followLinks(ops, path).parent_path();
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
