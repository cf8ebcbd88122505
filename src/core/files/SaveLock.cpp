// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/SaveLock.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string_view>

#include "files/FileDescriptor.h"
#include "files/IoErrorCode.h"

namespace marks {

namespace {

// Two copies judging one stale lock at once: each may have to try again.
constexpr int kAttempts = 4;
constexpr std::size_t kMostRead = 4096;

std::string firstLineOf(const char* path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// This boot of this machine, told apart from every other machine's and every
// other boot's: a host name may be the same on every PC made from one image.
std::string bootId() {
    return firstLineOf("/proc/sys/kernel/random/boot_id");
}

// When the process started, in clock ticks since the boot: with the boot, it
// tells a process from a later one given the same number. Empty when the
// process is gone.
std::string startOf(const std::string& pid) {
    const std::string stat = firstLineOf(("/proc/" + pid + "/stat").c_str());
    // Its name, in parentheses, may hold spaces and parentheses itself.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) {
        return {};
    }
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    // The start time is field 22; fields 3 onwards follow the name.
    for (int number = 3; number <= 22 && fields >> field; ++number) {
        if (number == 22) {
            return field;
        }
    }
    return {};
}

std::map<std::string, std::string> fieldsOf(const std::string& text) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t space = line.find(' ');
        if (space != std::string::npos) {
            fields.emplace(line.substr(0, space), line.substr(space + 1));
        }
    }
    return fields;
}

bool isNumber(std::string_view text) {
    return !text.empty() && text.size() < 20 &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The lock's bytes and its facts; false when it is gone or cannot be read.
bool readLock(FileOps& ops, const std::filesystem::path& name, std::string& text,
              struct stat& status) {
    const int fd =
        ops.open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) {
        return false;
    }
    const FileDescriptor handle(ops, fd);
    if (ops.fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    text.assign(kMostRead, '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ops.read(fd, text.data() + done, text.size() - done);
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    text.resize(done);
    return true;
}

bool sameLock(const std::string& text, const struct stat& status, const std::string& otherText,
              const struct stat& other) {
    return text == otherText && status.st_size == other.st_size &&
           status.st_mtim.tv_sec == other.st_mtim.tv_sec &&
           status.st_mtim.tv_nsec == other.st_mtim.tv_nsec;
}

}  // namespace

SaveLock::SaveLock(FileOps& ops, const std::filesystem::path& target,
                   const struct timespec& folderNow)
    : ops_(ops), name_(lockName(target)) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (create()) {
            return;
        }
        if (!breakStale(folderNow)) {
            break;
        }
    }
    IoErrorCode::raise(EWOULDBLOCK);
}

SaveLock::~SaveLock() {
    if (held_) {
        // Left behind (the share gone meanwhile), it names a process that
        // this machine can ask, and others judge it by its age.
        ops_.unlink(name_.c_str());
    }
}

std::filesystem::path SaveLock::lockName(const std::filesystem::path& target) {
    std::filesystem::path name = target;
    name += ".lock";
    return name;
}

std::string SaveLock::holderText() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) {
        host[0] = '\0';
    }
    const std::string pid = std::to_string(::getpid());
    std::string text = "marks\n";
    text += "host " + std::string(host) + "\n";
    text += "user " + std::to_string(::getuid()) + "\n";
    text += "boot " + bootId() + "\n";
    text += "pid " + pid + "\n";
    text += "start " + startOf(pid) + "\n";
    return text;
}

bool SaveLock::create() {
    const int fd = ops_.open(name_.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
    if (fd < 0) {
        if (errno == EEXIST) {
            return false;
        }
        IoErrorCode::raiseForPath(errno, ops_, name_);
    }
    FileDescriptor handle(ops_, fd);
    held_ = true;
    // What it says is for whoever finds it; that it is there is the lock.
    const std::string text = holderText();
    std::size_t done = 0;
    int error = 0;
    while (done < text.size() && error == 0) {
        const ssize_t count = ops_.write(fd, text.data() + done, text.size() - done);
        if (count <= 0) {
            error = count < 0 ? errno : EIO;
        } else {
            done += static_cast<std::size_t>(count);
        }
    }
    if (error == 0) {
        error = handle.close();
    }
    if (error != 0) {
        handle.close();  // after a failed write: a share will not remove an open file
        ops_.unlink(name_.c_str());
        held_ = false;
        IoErrorCode::raise(error);
    }
    return true;
}

bool SaveLock::breakStale(const struct timespec& folderNow) {
    std::string text;
    struct stat status {};
    if (!readLock(ops_, name_, text, status)) {
        // Gone meanwhile: its save has ended. Unreadable: not ours to judge.
        return errno == ENOENT;
    }
    if (!isStale(text, status, folderNow)) {
        return false;
    }
    // Moved aside first: a lock made after the judgement is never removed
    // unseen, only put back.
    std::filesystem::path aside = name_;
    aside += ".broken";
    if (ops_.rename(name_.c_str(), aside.c_str()) != 0) {
        return errno == ENOENT;
    }
    std::string asideText;
    struct stat asideStatus {};
    if (readLock(ops_, aside, asideText, asideStatus) &&
        sameLock(text, status, asideText, asideStatus)) {
        ops_.unlink(aside.c_str());
        return true;
    }
    ops_.rename(aside.c_str(), name_.c_str());
    return false;
}

bool SaveLock::isStale(const std::string& text, const struct stat& status,
                       const struct timespec& folderNow) {
    const auto fields = fieldsOf(text);
    const auto field = [&](const char* key) {
        const auto found = fields.find(key);
        return found == fields.end() ? std::string() : found->second;
    };
    // No save lasts this long, wherever its holder is: a lock that a failed
    // removal left goes in the end even while its holder runs on.
    if (folderNow.tv_sec - status.st_mtim.tv_sec >= kStaleAfter) {
        return true;
    }
    const std::string boot = bootId();
    const std::string pid = field("pid");
    if (boot.empty() || field("boot") != boot || !isNumber(pid)) {
        return false;  // another machine's, or one still being written
    }
    const std::string start = startOf(pid);
    if (start.empty()) {
        // Gone, or another user's, hidden where /proc is mounted with
        // hidepid: the process itself is asked, though not when it began.
        const long long number = std::strtoll(pid.c_str(), nullptr, 10);
        return number <= 0 || number > std::numeric_limits<pid_t>::max() ||
               (::kill(static_cast<pid_t>(number), 0) != 0 && errno == ESRCH);
    }
    // This process saves one file at a time: its own lock is a left one.
    return start != field("start") || pid == std::to_string(::getpid());
}

}  // namespace marks
