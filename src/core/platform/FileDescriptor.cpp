#include "platform/FileDescriptor.h"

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
    return ops_->close(fd) == 0 ? 0 : errno;
}

}  // namespace marks
