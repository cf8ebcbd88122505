#pragma once

#include <filesystem>

#include "platform/FileOps.h"

namespace marks {

// Turns a system error (errno) into the code that EInOutError carries.
//
//   ENOENT                        2  file not found (3 when its directory is missing too)
//   ENOTDIR, ENAMETOOLONG         3  invalid filename: the path cannot lead to a file
//   EMFILE, ENFILE                4  too many open files
//   EACCES, EPERM, EROFS          5  access denied
//   EWOULDBLOCK (a held lock)    32  sharing violation
//   ENOSPC, EDQUOT              112  disk full
//   any other e           1000 + e  shown as "I/O error <code>"
//
// Linux errno values stay below 1000, so the last row never meets a code
// with a meaning of its own (2, 3, 4, 5, 32, 100, 101, 106, 112).
class IoErrorCode {
  public:
    static constexpr int kFileNotFound = 2;
    static constexpr int kPathNotFound = 3;
    static constexpr int kTooManyOpenFiles = 4;
    static constexpr int kAccessDenied = 5;
    static constexpr int kSharingViolation = 32;
    static constexpr int kDiskFull = 112;
    static constexpr int kOtherBase = 1000;

    static int fromErrno(int error) noexcept;
    // For a call that failed on `path`: a missing file in a missing directory
    // is a missing directory.
    static int forPath(int error, FileOps& ops, const std::filesystem::path& path);

    [[noreturn]] static void raise(int error);
    [[noreturn]] static void raiseForPath(int error, FileOps& ops,
                                          const std::filesystem::path& path);
};

}  // namespace marks
