// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/TextFileWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <system_error>
#include <thread>

#include "files/EInOutError.h"
#include "files/ELinkedFile.h"
#include "files/ESavedUnconfirmed.h"
#include "files/FileDescriptor.h"
#include "files/IoErrorCode.h"
#include "files/RetryingFileOps.h"
#include "files/SaveLock.h"

namespace marks {

namespace {

constexpr int kNameAttempts = 100;
// As the system itself allows before it gives ELOOP.
constexpr int kMaxLinks = 40;
// Another save may replace the file between our open and our lock; then the
// lock is on the old file and is taken again on the new one.
constexpr int kHoldAttempts = 10;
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

// How an SMB server's sharing violation comes back through a client:
// smbnetfs says EBUSY, or EEXIST as it maps the status.
bool isPassingRefusal(int error) {
    return error == EBUSY || error == EEXIST;
}
constexpr int kRenameAttempts = 40;
constexpr std::chrono::milliseconds kRenamePause{50};

// A share's client that has no owners or modes to set (gvfs's FUSE mount):
// the server gives the new file what it gives every file there.
bool keepsNoOwners(int error) {
    return error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

std::filesystem::path directoryOf(const std::filesystem::path& path) {
    const std::filesystem::path directory = path.parent_path();
    return directory.empty() ? std::filesystem::path(".") : directory;
}

}  // namespace

class TextFileWriter::State {
  public:
    State(FileOps& ops, const std::filesystem::path& target);
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() { discardTemporary(); }

    void write(const std::string& bytes);
    void commit();
    const std::filesystem::path& target() const noexcept { return target_; }

  private:
    std::filesystem::path resolveLinks(const std::filesystem::path& path);
    // False when there is no file to replace; throws when it may not be.
    bool mayReplace();
    void holdTarget();
    void removeLitter() noexcept;
    bool isAbandoned(const std::filesystem::path& temporary) noexcept;
    void createTemporary();
    // Locks the new file; false when another writer removed it first.
    bool holdTemporary();
    void keepOwnerAndMode();
    // 0 or the errno of the failed step.
    int syncDirectory(const std::filesystem::path& directory) noexcept;
    void discardTemporary() noexcept;
    [[noreturn]] void fail(int error);

    RetryingFileOps ops_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    // The old file, read-only, with a shared lock: a writer that locks the
    // file itself (a copy of an earlier make) keeps out, readers do not.
    FileDescriptor held_;
    // What the old file was, when there was one.
    std::optional<struct stat> old_;
    FileDescriptor file_;
    std::optional<SaveLock> lock_;
};

TextFileWriter::State::State(FileOps& ops, const std::filesystem::path& target)
    : ops_(ops), target_(resolveLinks(target)) {
    const bool exists = mayReplace();
    createTemporary();
    try {
        struct stat made {};
        if (ops_.fstat(file_.get(), &made) != 0) {
            IoErrorCode::raise(errno);
        }
        lock_.emplace(ops_, target_, made.st_mtim);
        // Only now: over a share, this copy's open of the old file would
        // stand in the way of another's rename over it.
        if (exists) {
            holdTarget();
        }
    } catch (...) {
        discardTemporary();
        throw;
    }
    removeLitter();
    if (old_) {
        keepOwnerAndMode();
    }
}

std::filesystem::path TextFileWriter::State::resolveLinks(const std::filesystem::path& path) {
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

bool TextFileWriter::State::mayReplace() {
    // Whether the file may be written is asked, not tried: a share's client
    // may refuse to open an existing file for writing at all.
    if (ops_.access(target_.c_str(), W_OK) != 0) {
        const int code = IoErrorCode::forPath(errno, ops_, target_);
        if (code == IoErrorCode::kFileNotFound) {
            return false;  // a first save: nothing to hold or keep
        }
        throw EInOutError(code);
    }
    return true;
}

void TextFileWriter::State::holdTarget() {
    for (int attempt = 0; attempt < kHoldAttempts; ++attempt) {
        // O_NONBLOCK: a FIFO must not wait for a writer.
        const int fd = ops_.open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
        struct stat status {};
        if (fd < 0 && errno == ENOENT) {
            return;  // removed meanwhile: a first save after all
        }
        if (fd < 0) {
            // One that may be written but not read is replaced unheld.
            if (errno != EACCES || ops_.stat(target_.c_str(), &status) != 0) {
                IoErrorCode::raiseForPath(errno, ops_, target_);
            }
        } else {
            held_ = FileDescriptor(ops_, fd);
            if (ops_.fstat(fd, &status) != 0) {
                IoErrorCode::raise(errno);
            }
        }
        if (!S_ISREG(status.st_mode)) {
            IoErrorCode::raise(EACCES);
        }
        if (held_.isOpen() && ops_.flock(fd, LOCK_SH | LOCK_NB) != 0) {
            IoErrorCode::raise(errno);
        }
        struct stat named {};
        if (!held_.isOpen() || (ops_.lstat(target_.c_str(), &named) == 0 &&
                                named.st_dev == status.st_dev && named.st_ino == status.st_ino)) {
            if (status.st_nlink > 1) {
                throw ELinkedFile();
            }
            old_ = status;
            return;
        }
        held_.close();
    }
    IoErrorCode::raise(EWOULDBLOCK);
}

void TextFileWriter::State::removeLitter() noexcept {
    const std::string target = target_.filename().string();
    std::error_code error;
    std::filesystem::directory_iterator entries(directoryOf(target_), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& name = entries->path();
        struct stat status {};
        if (name != temporary_ && isTemporaryName(name.filename().string(), target) &&
            ops_.lstat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            isAbandoned(name)) {
            ops_.unlink(name.c_str());
        }
    }
}

bool TextFileWriter::State::isAbandoned(const std::filesystem::path& temporary) noexcept {
    // Holding the save lock, no other save of this make is at work; one of
    // an earlier make on this machine holds its temporary file's lock from
    // creating it to the rename.
    constexpr int kFlags = O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    int fd = ops_.open(temporary.c_str(), O_RDONLY | kFlags, 0);
    if (fd < 0 && errno == EACCES) {
        fd = ops_.open(temporary.c_str(), O_WRONLY | kFlags, 0);
    }
    if (fd < 0) {
        return errno == EACCES;  // no way to ask its lock
    }
    const FileDescriptor handle(ops_, fd);
    return ops_.flock(fd, LOCK_EX | LOCK_NB) == 0;
}

void TextFileWriter::State::createTemporary() {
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
            return;
        }
        // Another save took it for litter between our open and our lock.
        file_.close();
        temporary_.clear();
    }
    IoErrorCode::raise(EEXIST);
}

bool TextFileWriter::State::holdTemporary() {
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

void TextFileWriter::State::keepOwnerAndMode() {
    const struct stat& status = *old_;
    // Root may hand the file back to its owner. Anyone else keeps the group
    // when they belong to it, so the others of a shared group can still
    // write, and the file becomes theirs, as any file they create does: the
    // refused owner must not take the group with it. The owner comes first:
    // a change of owner can clear mode bits.
    if (ops_.fchown(file_.get(), status.st_uid, status.st_gid) != 0 && !keepsNoOwners(errno)) {
        if (errno != EPERM) {
            fail(errno);
        }
        if (ops_.fchown(file_.get(), static_cast<uid_t>(-1), status.st_gid) != 0 &&
            errno != EPERM) {
            fail(errno);
        }
    }
    if (ops_.fchmod(file_.get(), status.st_mode & 07777) != 0 && !keepsNoOwners(errno)) {
        fail(errno);
    }
}

void TextFileWriter::State::write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ops_.write(file_.get(), bytes.data() + done, bytes.size() - done);
        if (count < 0) {
            fail(errno);
        }
        if (count == 0) {
            fail(EIO);  // no progress on a regular file: never spin
        }
        done += static_cast<std::size_t>(count);
    }
}

void TextFileWriter::State::commit() {
    // Made now: nothing after the rename may fail as if the save had.
    const std::filesystem::path directory = directoryOf(target_);
    if (ops_.fsync(file_.get()) != 0) {
        fail(errno);
    }
    if (const int error = file_.close(); error != 0) {
        fail(error);
    }
    // A share refuses to rename over a file its client holds open.
    held_.close();
    // Or one that another client has open, a colleague's copy loading it or
    // looking at it before its own save: that passes.
    for (int attempt = 1; ops_.rename(temporary_.c_str(), target_.c_str()) != 0; ++attempt) {
        if (!isPassingRefusal(errno) || attempt == kRenameAttempts) {
            fail(errno);
        }
        std::this_thread::sleep_for(kRenamePause);
    }
    temporary_.clear();
    lock_.reset();
    if (const int error = syncDirectory(directory); error != 0) {
        throw ESavedUnconfirmed(IoErrorCode::fromErrno(error));
    }
}

int TextFileWriter::State::syncDirectory(const std::filesystem::path& directory) noexcept {
    // A directory one may write but not read cannot be opened to be synced:
    // the rename then stands unconfirmed, as after any failure here.
    const int fd = ops_.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) {
        return errno;
    }
    FileDescriptor handle(ops_, fd);
    // A file system that has no way to sync a directory (a share's client
    // among them) says so, and the rename is as sure as it can be made there.
    if (ops_.fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EOPNOTSUPP &&
        errno != ENOSYS) {
        return errno;
    }
    return handle.close();
}

void TextFileWriter::State::discardTemporary() noexcept {
    file_.close();
    if (!temporary_.empty()) {
        ops_.unlink(temporary_.c_str());
        temporary_.clear();
    }
}

void TextFileWriter::State::fail(int error) {
    discardTemporary();
    IoErrorCode::raise(error);
}

TextFileWriter::TextFileWriter(FileOps& ops, const std::filesystem::path& target)
    : state_(std::make_unique<State>(ops, target)) {
    buffer_.reserve(kFlushSize + 1024);
}

TextFileWriter::~TextFileWriter() = default;

const std::filesystem::path& TextFileWriter::resolved() const noexcept {
    return state_->target();
}

void TextFileWriter::flush() {
    state_->write(buffer_);
    buffer_.clear();
}

void TextFileWriter::commit() {
    flush();
    state_->commit();
}

}  // namespace marks
