#include "platform/TextFileWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "platform/EInOutError.h"
#include "platform/IoErrorCode.h"

namespace marks {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kNameAttempts = 100;

std::filesystem::path temporaryName(const std::filesystem::path& target, unsigned number) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", number);
    std::filesystem::path name = target;
    name += suffix;
    return name;
}

}  // namespace

TextFileWriter::TextFileWriter(FileOps& ops, std::filesystem::path target)
    : ops_(ops), target_(std::move(target)) {
    lockTarget();
    createTemporary();
    buffer_.reserve(kFlushSize + 1024);
}

TextFileWriter::~TextFileWriter() {
    discardTemporary();
}

void TextFileWriter::lockTarget() {
    // Opening for writing, though nothing is written through it, is what
    // tells a read-only target from a writable one.
    const int fd = ops_.open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) {
        const int code = IoErrorCode::forPath(errno, ops_, target_);
        if (code == IoErrorCode::kFileNotFound) {
            return;  // a first save: nothing to lock or keep
        }
        throw EInOutError(code);
    }
    lock_ = FileDescriptor(ops_, fd);
    if (ops_.flock(fd, LOCK_EX | LOCK_NB) != 0) {
        IoErrorCode::raise(errno);
    }
}

void TextFileWriter::createTemporary() {
    // Unlikely to be taken already; O_EXCL settles it when it is.
    auto number =
        static_cast<unsigned>(::getpid()) * 2654435761u ^
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt, ++number) {
        std::filesystem::path name = temporaryName(target_, number);
        const int fd = ops_.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            IoErrorCode::raiseForPath(errno, ops_, name);
        }
        file_ = FileDescriptor(ops_, fd);
        temporary_ = std::move(name);
        break;
    }
    if (!file_.isOpen()) {
        IoErrorCode::raise(EEXIST);
    }
    if (lock_.isOpen()) {
        struct stat status {};
        if (ops_.fstat(lock_.get(), &status) != 0 ||
            ops_.fchmod(file_.get(), status.st_mode & 07777) != 0) {
            fail(errno);
        }
    }
}

void TextFileWriter::writeLine(std::string_view text) {
    buffer_.append(text);
    buffer_.append(kLineEnd);
    if (buffer_.size() >= kFlushSize) {
        flush();
    }
}

void TextFileWriter::flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t count = ops_.write(file_.get(), buffer_.data() + done, buffer_.size() - done);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
        }
        if (count == 0) {
            fail(EIO);  // no progress on a regular file: never spin
        }
        done += static_cast<std::size_t>(count);
    }
    buffer_.clear();
}

void TextFileWriter::commit() {
    flush();
    if (ops_.fsync(file_.get()) != 0) {
        fail(errno);
    }
    if (const int error = file_.close(); error != 0) {
        fail(error);
    }
    if (ops_.rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(errno);
    }
    temporary_.clear();
    lock_.close();  // the old file, now unlinked; nothing was written through it
}

void TextFileWriter::discardTemporary() noexcept {
    file_.close();
    if (!temporary_.empty()) {
        ops_.unlink(temporary_.c_str());
        temporary_.clear();
    }
}

void TextFileWriter::fail(int error) {
    discardTemporary();
    IoErrorCode::raise(error);
}

}  // namespace marks
