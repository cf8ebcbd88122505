// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/RetryingFileOps.h"

#include "files/Interrupted.h"

namespace marks {

int RetryingFileOps::open(const char* path, int flags, mode_t mode) {
    return retryInterrupted([&] { return inner_.open(path, flags, mode); });
}

ssize_t RetryingFileOps::read(int fd, void* buffer, size_t count) {
    return retryInterrupted([&] { return inner_.read(fd, buffer, count); });
}

ssize_t RetryingFileOps::write(int fd, const void* buffer, size_t count) {
    return retryInterrupted([&] { return inner_.write(fd, buffer, count); });
}

int RetryingFileOps::fsync(int fd) {
    return retryInterrupted([&] { return inner_.fsync(fd); });
}

int RetryingFileOps::close(int fd) {
    return inner_.close(fd);
}

int RetryingFileOps::flock(int fd, int operation) {
    return retryInterrupted([&] { return inner_.flock(fd, operation); });
}

int RetryingFileOps::fstat(int fd, struct stat* status) {
    return retryInterrupted([&] { return inner_.fstat(fd, status); });
}

int RetryingFileOps::fchmod(int fd, mode_t mode) {
    return retryInterrupted([&] { return inner_.fchmod(fd, mode); });
}

int RetryingFileOps::fchown(int fd, uid_t owner, gid_t group) {
    return retryInterrupted([&] { return inner_.fchown(fd, owner, group); });
}

int RetryingFileOps::stat(const char* path, struct stat* status) {
    return retryInterrupted([&] { return inner_.stat(path, status); });
}

int RetryingFileOps::access(const char* path, int mode) {
    return retryInterrupted([&] { return inner_.access(path, mode); });
}

int RetryingFileOps::lstat(const char* path, struct stat* status) {
    return retryInterrupted([&] { return inner_.lstat(path, status); });
}

ssize_t RetryingFileOps::readlink(const char* path, char* buffer, size_t size) {
    return retryInterrupted([&] { return inner_.readlink(path, buffer, size); });
}

int RetryingFileOps::rename(const char* from, const char* to) {
    return retryInterrupted([&] { return inner_.rename(from, to); });
}

int RetryingFileOps::unlink(const char* path) {
    return retryInterrupted([&] { return inner_.unlink(path); });
}

}  // namespace marks
