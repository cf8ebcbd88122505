// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "files/FileOps.h"

namespace marks {

// Turns a system error (errno) into the code that EInOutError carries: the
// code the original platform gives for the same failure, so that its message
// is one of the known ones wherever a sound one exists.
//
// clang-format off
//   errno                                 code  message / platform meaning
//   ENOENT                                   2  File not found (3 when the
//                                               directory is missing too)
//   ENOTDIR, ENAMETOOLONG, ELOOP             3  Invalid filename: the path
//                                               cannot lead to a file
//   EMFILE, ENFILE                           4  Too many open files
//   EACCES, EPERM, EROFS,                    5  File access denied; a directory,
//     EISDIR, ENXIO, ENODEV                     device, FIFO or socket is
//                                               refused as the platform does
//   EBADF                                    6  I/O error 6: invalid handle
//   ENOMEM                                   8  I/O error 8: not enough memory
//   EXDEV                                   17  I/O error 17: not the same device
//   EWOULDBLOCK, EBUSY, ETXTBSY             32  I/O error 32: sharing violation
//   ENOLCK                                  33  I/O error 33: lock violation
//   EOPNOTSUPP                              50  I/O error 50: not supported
//   ESTALE, ETIMEDOUT, ECONNRESET,          59  I/O error 59: unexpected network
//     ENOTCONN, EHOSTDOWN, EHOSTUNREACH         error
//   EEXIST                                  80  I/O error 80: the file exists
//   EINVAL                                  87  I/O error 87: invalid parameter
//   ENOSPC, EDQUOT, EFBIG                  112  I/O error 112: disk full (or the
//                                               file too big for it)
//   EMLINK                                1142  I/O error 1142: too many links
//   EIO, EUCLEAN                          1117  I/O error 1117: the device
//                                               failed the request
//   any other e                       1000 + e  I/O error <code>
// clang-format on
//
// Linux errno values stay below 1000, so the last row never meets a code of
// the rows above except 1117, which EUCLEAN (117) shares by meaning.
class IoErrorCode {
  public:
    static constexpr int kFileNotFound = 2;
    static constexpr int kPathNotFound = 3;
    static constexpr int kTooManyOpenFiles = 4;
    static constexpr int kAccessDenied = 5;
    static constexpr int kInvalidHandle = 6;
    static constexpr int kNotEnoughMemory = 8;
    static constexpr int kNotSameDevice = 17;
    static constexpr int kSharingViolation = 32;
    static constexpr int kLockViolation = 33;
    static constexpr int kNotSupported = 50;
    static constexpr int kNetworkError = 59;
    static constexpr int kFileExists = 80;
    static constexpr int kInvalidParameter = 87;
    static constexpr int kDiskFull = 112;
    static constexpr int kDeviceError = 1117;
    static constexpr int kTooManyLinks = 1142;
    static constexpr int kOtherBase = 1000;

    static int fromErrno(int error) noexcept;
    // For a call that failed on `path`: a missing file in a missing directory
    // is a missing directory, also where a dangling link points into one.
    static int forPath(int error, FileOps& ops, const std::filesystem::path& path);

    [[noreturn]] static void raise(int error);
    [[noreturn]] static void raiseForPath(int error, FileOps& ops,
                                          const std::filesystem::path& path);
};

}  // namespace marks
