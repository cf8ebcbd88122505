// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/SystemFileOps.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace marks {

int SystemFileOps::open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

ssize_t SystemFileOps::read(int fd, void* buffer, size_t count) {
    return ::read(fd, buffer, count);
}

ssize_t SystemFileOps::write(int fd, const void* buffer, size_t count) {
    return ::write(fd, buffer, count);
}

int SystemFileOps::fsync(int fd) {
    return ::fsync(fd);
}

int SystemFileOps::close(int fd) {
    return ::close(fd);
}

int SystemFileOps::flock(int fd, int operation) {
    return ::flock(fd, operation);
}

int SystemFileOps::fstat(int fd, struct stat* status) {
    return ::fstat(fd, status);
}

int SystemFileOps::fchmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}

int SystemFileOps::fchown(int fd, uid_t owner, gid_t group) {
    return ::fchown(fd, owner, group);
}

int SystemFileOps::stat(const char* path, struct stat* status) {
    return ::stat(path, status);
}

int SystemFileOps::access(const char* path, int mode) {
    return ::access(path, mode);
}

int SystemFileOps::lstat(const char* path, struct stat* status) {
    return ::lstat(path, status);
}

ssize_t SystemFileOps::readlink(const char* path, char* buffer, size_t size) {
    return ::readlink(path, buffer, size);
}

int SystemFileOps::rename(const char* from, const char* to) {
    return std::rename(from, to);
}

int SystemFileOps::unlink(const char* path) {
    return ::unlink(path);
}

}  // namespace marks
