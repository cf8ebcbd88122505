// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#ifdef _WIN32
#include "files/win32/FileOps.h"
#else

#include <sys/stat.h>
#include <sys/types.h>

namespace marks {

// The system calls the file layer makes, behind one interface so that a test
// can fail any of them part-way. Each behaves like its POSIX namesake:
// -1 (or a negative count) with errno set on failure.
class FileOps {
  public:
    virtual ~FileOps() = default;

    virtual int open(const char* path, int flags, mode_t mode) = 0;
    virtual ssize_t read(int fd, void* buffer, size_t count) = 0;
    virtual ssize_t write(int fd, const void* buffer, size_t count) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int flock(int fd, int operation) = 0;
    virtual int fstat(int fd, struct stat* status) = 0;
    virtual int fchmod(int fd, mode_t mode) = 0;
    virtual int fchown(int fd, uid_t owner, gid_t group) = 0;
    virtual int stat(const char* path, struct stat* status) = 0;
    virtual int access(const char* path, int mode) = 0;
    virtual int lstat(const char* path, struct stat* status) = 0;
    virtual ssize_t readlink(const char* path, char* buffer, size_t size) = 0;
    virtual int rename(const char* from, const char* to) = 0;
    virtual int unlink(const char* path) = 0;
};

}  // namespace marks

#endif
