// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileOps.h"

namespace marks {

// Another FileOps's calls, each run again for as long as a signal interrupts
// it: the one place where the file layer deals with EINTR. close(2) alone
// passes through once, since Linux releases the descriptor even when it is
// interrupted (see FileDescriptor::close).
class RetryingFileOps : public FileOps {
  public:
    explicit RetryingFileOps(FileOps& inner) noexcept : inner_(inner) {}

    int open(const char* path, int flags, mode_t mode) override;
    ssize_t read(int fd, void* buffer, size_t count) override;
    ssize_t write(int fd, const void* buffer, size_t count) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int flock(int fd, int operation) override;
    int fstat(int fd, struct stat* status) override;
    int fchmod(int fd, mode_t mode) override;
    int fchown(int fd, uid_t owner, gid_t group) override;
    int stat(const char* path, struct stat* status) override;
    int access(const char* path, int mode) override;
    int lstat(const char* path, struct stat* status) override;
    ssize_t readlink(const char* path, char* buffer, size_t size) override;
    int rename(const char* from, const char* to) override;
    int unlink(const char* path) override;

  private:
    FileOps& inner_;
};

}  // namespace marks
