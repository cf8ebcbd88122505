// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/TextFileReader.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "files/IoErrorCode.h"

namespace marks {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = '\x1A';

}  // namespace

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

void TextFileReader::appendRange(std::string& text, const char* from, const char* to) {
    if (from == to) {
        return;
    }
    const auto count = static_cast<std::size_t>(to - from);
    if (count > budget_) {
        throw std::bad_alloc();
    }
    budget_ -= count;
    text.append(from, count);
}

TextFileReader::TextFileReader(FileOps& ops, const std::filesystem::path& path, std::size_t memory)
    : ops_(ops),
      buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)),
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

std::string TextFileReader::readText() {
    std::string text;
    for (;;) {
        if (atBufferEnd() && !fill()) {
            return text;
        }
        const char* const buffer = buffer_.get();
        const char* const end = buffer + end_;
        const char* from = buffer + position_;
        for (const char* at = from; at != end; ++at) {
            if (static_cast<unsigned char>(*at) > static_cast<unsigned char>(kCtrlZ)) {
                continue;  // the common case: this byte can neither end nor change the text
            }
            if (*at == kLineFeed) {
                appendRange(text, from, at);
                position_ = static_cast<std::size_t>(at - buffer);  // left for skipLine
                return text;
            }
            if (*at == kCarriageReturn) {
                // Dropped. One before a LF is part of the line end, which the
                // LF then ends all the same.
                appendRange(text, from, at);
                from = at + 1;
            } else if (*at == kCtrlZ) {
                appendRange(text, from, at);
                position_ = static_cast<std::size_t>(at + 1 - buffer);  // taken
                return text;
            }
        }
        appendRange(text, from, end);
        position_ = end_;
    }
}

void TextFileReader::skipLine() {
    for (;;) {
        if (atBufferEnd() && !fill()) {
            return;
        }
        for (std::size_t i = position_; i != end_; ++i) {
            if (buffer_[i] == kLineFeed) {
                position_ = i + 1;
                return;
            }
            if (buffer_[i] == kCtrlZ) {
                position_ = i;
                return;
            }
        }
        position_ = end_;
    }
}

void TextFileReader::close() {
    if (const int error = file_.close(); error != 0) {
        IoErrorCode::raise(error);
    }
}

}  // namespace marks
