// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#ifndef _WIN32

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "files/SystemFileOps.h"

namespace marks::test {

// The real system calls, any of which a test can make fail, or make move
// fewer bytes than asked, at a chosen point.
class FaultyFileOps : public SystemFileOps {
  public:
    // Each kind has its own counter and its own fault, so open and close are split in two: a test
    // can fail the close of a file being written without having to count the closes of files that
    // were only read.
    enum class Call {
        OpenExisting,  // open without O_CREAT
        CreateNew,     // open with O_CREAT
        Read,
        Write,
        Fsync,
        CloseCreated,  // close of a descriptor that CreateNew gave
        CloseOther,
        Flock,
        Fstat,
        Fchmod,
        Stat,
        Rename,
        Unlink,
        Fchown,
        Lstat,
        Readlink,
        Access,
    };

    // The nth call (counted from 1) of that kind fails with `error` and does nothing.
    void failOn(Call call, int nth, int error) { faults_[call] = {nth, error}; }
    // Every read and write moves at most this many bytes.
    void limitTransfer(std::size_t bytes) { limit_ = bytes; }
    // Reads deliver the file up to `offset` only, then fail with `error`.
    void failReadAt(off_t offset, int error) { readFault_ = {offset, error}; }
    // Runs before each call reaches the system.
    void beforeEach(std::function<void(Call)> hook) { hook_ = std::move(hook); }

    // Failed calls count as well, since fails() raises the counter before it looks for a fault.
    // Inside a beforeEach hook the current call is not counted yet, so a count above 0 there means
    // an earlier call of that kind.
    int count(Call call) const {
        const auto found = counts_.find(call);
        return found == counts_.end() ? 0 : found->second;
    }
    int total() const {
        int sum = 0;
        for (const auto& [call, n] : counts_) {
            sum += n;
        }
        return sum;
    }

    // The flags alone decide the kind, whether or not the file was there already. An injected
    // failure returns before the system is asked, so no file appears and created_ stays as it was.
    int open(const char* path, int flags, mode_t mode) override {
        const Call call = (flags & O_CREAT) != 0 ? Call::CreateNew : Call::OpenExisting;
        if (fails(call)) {
            return -1;
        }
        const int fd = SystemFileOps::open(path, flags, mode);
        if (fd >= 0 && call == Call::CreateNew) {
            created_.insert(fd);
        }
        return fd;
    }
    ssize_t read(int fd, void* buffer, size_t n) override {
        if (fails(Call::Read)) {
            return -1;
        }
        if (readFault_) {
            const off_t at = ::lseek(fd, 0, SEEK_CUR);
            if (at >= readFault_->first) {
                errno = readFault_->second;
                return -1;
            }
            // Cut the request short so that the bytes before the fault still arrive. With a fault
            // at 10 and the position at 4, a request for 100 becomes 6; the next read finds the
            // position at 10 and fails, as does each read from there on.
            n = std::min<size_t>(n, static_cast<size_t>(readFault_->first - at));
        }
        return SystemFileOps::read(fd, buffer, std::min(n, limit_));
    }
    ssize_t write(int fd, const void* buffer, size_t n) override {
        if (fails(Call::Write)) {
            return -1;
        }
        return SystemFileOps::write(fd, buffer, std::min(n, limit_));
    }
    int fsync(int fd) override { return fails(Call::Fsync) ? -1 : SystemFileOps::fsync(fd); }
    int close(int fd) override {
        // Forget the number before anything else: the system hands closed numbers out again, and a
        // later plain open that got this one must count as CloseOther.
        const bool created = created_.erase(fd) != 0;
        if (fails(created ? Call::CloseCreated : Call::CloseOther)) {
            SystemFileOps::close(fd);  // a failed close still releases the descriptor
            return -1;
        }
        return SystemFileOps::close(fd);
    }
    int flock(int fd, int operation) override {
        return fails(Call::Flock) ? -1 : SystemFileOps::flock(fd, operation);
    }
    int fstat(int fd, struct stat* status) override {
        return fails(Call::Fstat) ? -1 : SystemFileOps::fstat(fd, status);
    }
    int fchmod(int fd, mode_t mode) override {
        return fails(Call::Fchmod) ? -1 : SystemFileOps::fchmod(fd, mode);
    }
    int fchown(int fd, uid_t owner, gid_t group) override {
        return fails(Call::Fchown) ? -1 : SystemFileOps::fchown(fd, owner, group);
    }
    int stat(const char* path, struct stat* status) override {
        return fails(Call::Stat) ? -1 : SystemFileOps::stat(path, status);
    }
    int access(const char* path, int mode) override {
        return fails(Call::Access) ? -1 : SystemFileOps::access(path, mode);
    }
    int lstat(const char* path, struct stat* status) override {
        return fails(Call::Lstat) ? -1 : SystemFileOps::lstat(path, status);
    }
    ssize_t readlink(const char* path, char* buffer, size_t size) override {
        return fails(Call::Readlink) ? -1 : SystemFileOps::readlink(path, buffer, size);
    }
    int rename(const char* from, const char* to) override {
        return fails(Call::Rename) ? -1 : SystemFileOps::rename(from, to);
    }
    int unlink(const char* path) override {
        return fails(Call::Unlink) ? -1 : SystemFileOps::unlink(path);
    }

  private:
    // The order matters: the hook runs first, then the counter rises, and errno is set last so
    // that system calls made by the hook can't overwrite it. The match is on equality, so with {2,
    // EIO} the first and third calls go through and only the second fails.
    bool fails(Call call) {
        if (hook_) {
            hook_(call);
        }
        const int n = ++counts_[call];
        const auto fault = faults_.find(call);
        if (fault != faults_.end() && fault->second.first == n) {
            errno = fault->second.second;
            return true;
        }
        return false;
    }

    // The number of the call to fail and its errno. There is one entry for each kind, so a second
    // failOn for the same kind replaces the first.
    std::map<Call, std::pair<int, int>> faults_;
    std::map<Call, int> counts_;
    std::optional<std::pair<off_t, int>> readFault_;
    // The largest size_t, so std::min leaves requests whole until limitTransfer is called.
    std::size_t limit_ = static_cast<std::size_t>(-1);
    std::function<void(Call)> hook_;
    std::set<int> created_;
};

}  // namespace marks::test

#else
#include "win32/FaultyFileOps.h"
#endif
