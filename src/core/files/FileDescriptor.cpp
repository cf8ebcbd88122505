// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileDescriptor.h"

#include <cerrno>
#include <utility>

namespace marks {

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : ops_(other.ops_), fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        close();
        ops_ = other.ops_;
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    close();
}

int FileDescriptor::close() noexcept {
    if (fd_ < 0) {
        return 0;
    }
    const int fd = std::exchange(fd_, -1);
    if (ops_->close(fd) == 0) {
        return 0;
    }
    // Linux releases the descriptor even when close is interrupted, so a
    // retry could close a descriptor another open has just been given. The
    // data already went through write and fsync; EINTR here loses nothing.
    return errno == EINTR ? 0 : errno;
}

}  // namespace marks
