#include "platform/IoErrorCode.h"

#include <cerrno>

#include "platform/EInOutError.h"

namespace marks {

int IoErrorCode::fromErrno(int error) noexcept {
    switch (error) {
        case ENOENT:
            return kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
            return kPathNotFound;
        case EMFILE:
        case ENFILE:
            return kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
            return kAccessDenied;
        case EWOULDBLOCK:
            return kSharingViolation;
        case ENOSPC:
        case EDQUOT:
            return kDiskFull;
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
