// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/TextFileReader.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "files/IoErrorCode.h"

namespace marks {

// A file far larger than the machine's memory would otherwise be read until
// the system kills the program; past this it fails as a failed allocation.
std::size_t TextFileReader::memoryBound() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return static_cast<std::size_t>(-1);
    }
    return static_cast<std::size_t>(pages) / 4 * static_cast<std::size_t>(pageSize);
}

TextFileReader::TextFileReader(FileOps& ops, const std::filesystem::path& path, std::size_t memory)
    : ops_(ops),
      // Left uninitialised, as make_unique_for_overwrite (which GCC 10's library lacks) would.
      buffer_(new char[kBufferSize]),
      budget_(memory / kMemoryPerTextByte) {
    // Without O_NONBLOCK a FIFO would hold the open until a writer came.
    const int fd = ops_.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) {
        IoErrorCode::raiseForPath(errno, ops_, path);
    }
    file_ = FileDescriptor(ops_, fd);
    // Only a regular file ends: a device such as /dev/zero never would, and a
    // FIFO or socket could block. The platform refuses them as access denied.
    struct stat status {};
    if (ops_.fstat(fd, &status) != 0) {
        IoErrorCode::raise(errno);
    }
    if (!S_ISREG(status.st_mode)) {
        IoErrorCode::raise(EACCES);
    }
    if (ops_.flock(fd, LOCK_SH | LOCK_NB) != 0) {
        IoErrorCode::raise(errno);
    }
}

bool TextFileReader::fill() {
    if (endOfFile_) {
        return false;
    }
    const ssize_t count = ops_.read(file_.get(), buffer_.get(), kBufferSize);
    if (count < 0) {
        IoErrorCode::raise(errno);
    }
    if (count == 0) {
        endOfFile_ = true;
        return false;
    }
    position_ = 0;
    end_ = static_cast<std::size_t>(count);
    return true;
}

void TextFileReader::close() {
    if (const int error = file_.close(); error != 0) {
        IoErrorCode::raise(error);
    }
}

}  // namespace marks
