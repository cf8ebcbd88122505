// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/TextFileWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "files/EInOutError.h"
#include "files/ELinkedFile.h"
#include "files/ESavedUnconfirmed.h"
#include "files/IoErrorCode.h"

namespace marks {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kNameAttempts = 100;
// As the system itself allows before it gives ELOOP.
constexpr int kMaxLinks = 40;
// Another save may replace the file between our open and our lock; then the
// lock is on the old file and is taken again on the new one.
constexpr int kLockAttempts = 10;
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryDigits = 8;

std::filesystem::path temporaryName(const std::filesystem::path& target, unsigned number) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", number);
    std::filesystem::path name = target;
    name += suffix;
    return name;
}

// True for the names temporaryName gives for `target`, and no others.
bool isTemporaryName(std::string_view name, std::string_view target) {
    if (name.size() != target.size() + 1 + kTemporaryDigits + kTemporarySuffix.size() ||
        !name.starts_with(target) || name[target.size()] != '.' ||
        !name.ends_with(kTemporarySuffix)) {
        return false;
    }
    for (const char digit : name.substr(target.size() + 1, kTemporaryDigits)) {
        if (!((digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::filesystem::path directoryOf(const std::filesystem::path& path) {
    const std::filesystem::path directory = path.parent_path();
    return directory.empty() ? std::filesystem::path(".") : directory;
}

}  // namespace

TextFileWriter::TextFileWriter(FileOps& ops, const std::filesystem::path& target)
    : ops_(ops), target_(resolveLinks(target)) {
    lockTarget();
    removeLitter();
    createTemporary();
    buffer_.reserve(kFlushSize + 1024);
}

TextFileWriter::~TextFileWriter() {
    discardTemporary();
}

std::filesystem::path TextFileWriter::resolveLinks(const std::filesystem::path& path) {
    std::filesystem::path resolved = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat status {};
        if (ops_.lstat(resolved.c_str(), &status) != 0) {
            if (errno == ENOENT) {
                return resolved;  // a first save, or a dangling link's file to be made
            }
            IoErrorCode::raiseForPath(errno, ops_, resolved);
        }
        if (!S_ISLNK(status.st_mode)) {
            return resolved;
        }
        std::string link(static_cast<std::size_t>(status.st_size) + 1, '\0');
        ssize_t size;
        // The link may grow between the lstat and the readlink.
        while ((size = ops_.readlink(resolved.c_str(), link.data(), link.size())) >= 0 &&
               static_cast<std::size_t>(size) == link.size()) {
            link.resize(link.size() * 2);
        }
        if (size < 0) {
            IoErrorCode::raiseForPath(errno, ops_, resolved);
        }
        link.resize(static_cast<std::size_t>(size));
        // A relative link is relative to the directory that holds it.
        resolved = resolved.parent_path() / std::filesystem::path(link);
    }
    IoErrorCode::raise(ELOOP);
}

void TextFileWriter::lockTarget() {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        // Opening for writing, though nothing is written through it, is what
        // tells a read-only target from a writable one. O_NONBLOCK: a FIFO
        // must refuse at once (ENXIO) rather than wait for a reader.
        const int fd = ops_.open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
        if (fd < 0) {
            const int code = IoErrorCode::forPath(errno, ops_, target_);
            if (code == IoErrorCode::kFileNotFound) {
                return;  // a first save: nothing to lock or keep
            }
            throw EInOutError(code);
        }
        lock_ = FileDescriptor(ops_, fd);
        struct stat locked {};
        if (ops_.fstat(fd, &locked) != 0) {
            IoErrorCode::raise(errno);
        }
        if (!S_ISREG(locked.st_mode)) {
            IoErrorCode::raise(EACCES);
        }
        if (ops_.flock(fd, LOCK_EX | LOCK_NB) != 0) {
            IoErrorCode::raise(errno);
        }
        struct stat named {};
        if (ops_.lstat(target_.c_str(), &named) == 0 && named.st_dev == locked.st_dev &&
            named.st_ino == locked.st_ino) {
            if (locked.st_nlink > 1) {
                throw ELinkedFile();
            }
            return;
        }
        lock_.close();
    }
    IoErrorCode::raise(EWOULDBLOCK);
}

void TextFileWriter::removeLitter() noexcept {
    const std::string target = target_.filename().string();
    std::error_code error;
    std::filesystem::directory_iterator entries(directoryOf(target_), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& name = entries->path();
        struct stat status {};
        if (isTemporaryName(name.filename().string(), target) &&
            ops_.lstat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            isAbandoned(name)) {
            ops_.unlink(name.c_str());
        }
    }
}

bool TextFileWriter::isAbandoned(const std::filesystem::path& temporary) noexcept {
    // A save holds the lock of its temporary file from creating it to the
    // rename, so one whose lock is free was left by a save that was killed.
    constexpr int kFlags = O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    int fd = ops_.open(temporary.c_str(), O_RDONLY | kFlags, 0);
    if (fd < 0 && errno == EACCES) {
        fd = ops_.open(temporary.c_str(), O_WRONLY | kFlags, 0);
    }
    if (fd < 0) {
        // No way to ask its lock. Holding the old file's lock, no other save
        // that respects it is at work here.
        return errno == EACCES && lock_.isOpen();
    }
    const FileDescriptor handle(ops_, fd);
    return ops_.flock(fd, LOCK_EX | LOCK_NB) == 0;
}

void TextFileWriter::createTemporary() {
    // Unlikely to be taken already; O_EXCL settles it when it is.
    auto number =
        static_cast<unsigned>(::getpid()) * 2654435761u ^
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt, ++number) {
        std::filesystem::path name = temporaryName(target_, number);
        const int fd =
            ops_.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            IoErrorCode::raiseForPath(errno, ops_, name);
        }
        file_ = FileDescriptor(ops_, fd);
        temporary_ = std::move(name);
        if (holdTemporary()) {
            break;
        }
        // Another save took it for litter between our open and our lock.
        file_.close();
        temporary_.clear();
    }
    if (!file_.isOpen()) {
        IoErrorCode::raise(EEXIST);
    }
    if (lock_.isOpen()) {
        keepOwnerAndMode();
    }
}

bool TextFileWriter::holdTemporary() {
    if (ops_.flock(file_.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return false;  // that save removes it
        }
        fail(errno);
    }
    struct stat status {};
    if (ops_.fstat(file_.get(), &status) != 0) {
        fail(errno);
    }
    return status.st_nlink != 0;
}

void TextFileWriter::keepOwnerAndMode() {
    struct stat status {};
    if (ops_.fstat(lock_.get(), &status) != 0) {
        fail(errno);
    }
    // Root may hand the file back to its owner. Anyone else keeps the group
    // when they belong to it, so the others of a shared group can still
    // write, and the file becomes theirs, as any file they create does: the
    // refused owner must not take the group with it. The owner comes first:
    // a change of owner can clear mode bits.
    if (ops_.fchown(file_.get(), status.st_uid, status.st_gid) != 0) {
        if (errno != EPERM) {
            fail(errno);
        }
        if (ops_.fchown(file_.get(), static_cast<uid_t>(-1), status.st_gid) != 0 &&
            errno != EPERM) {
            fail(errno);
        }
    }
    if (ops_.fchmod(file_.get(), status.st_mode & 07777) != 0) {
        fail(errno);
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
    // Made now: nothing after the rename may fail as if the save had.
    const std::filesystem::path directory = directoryOf(target_);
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
    if (const int error = syncDirectory(directory); error != 0) {
        throw ESavedUnconfirmed(IoErrorCode::fromErrno(error));
    }
}

int TextFileWriter::syncDirectory(const std::filesystem::path& directory) noexcept {
    // A directory one may write but not read cannot be opened to be synced:
    // the rename then stands unconfirmed, as after any failure here.
    const int fd = ops_.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) {
        return errno;
    }
    FileDescriptor handle(ops_, fd);
    // EINVAL: a file system that has no way to sync a directory.
    if (ops_.fsync(fd) != 0 && errno != EINVAL) {
        return errno;
    }
    return handle.close();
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
