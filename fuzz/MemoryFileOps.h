// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <errno.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "files/FileOps.h"

namespace marks::fuzz {

// One regular file held in memory, whatever the path; reads move at most
// `chunk` bytes, so that lines fall across the reader's buffer ends. Every
// other call fails as on a read-only file system.
class MemoryFileOps : public FileOps {
  public:
    MemoryFileOps(std::span<const std::uint8_t> bytes, std::size_t chunk)
        : bytes_(bytes), chunk_(std::max<std::size_t>(chunk, 1)) {}

    int open(const char*, int, mode_t) override {
        position_ = 0;
        return kFd;
    }
    ssize_t read(int, void* buffer, size_t count) override {
        const std::size_t n = std::min({count, chunk_, bytes_.size() - position_});
        if (n != 0) {
            std::memcpy(buffer, bytes_.data() + position_, n);
        }
        position_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(int, const void*, size_t) override { return refuse(); }
    int fsync(int) override { return refuse(); }
    int close(int) override { return 0; }
    int flock(int, int) override { return 0; }
    int fstat(int, struct stat* status) override {
        *status = {};
        status->st_mode = S_IFREG | 0644;
        status->st_size = static_cast<off_t>(bytes_.size());
        status->st_nlink = 1;
        return 0;
    }
    int fchmod(int, mode_t) override { return refuse(); }
    int fchown(int, uid_t, gid_t) override { return refuse(); }
    int stat(const char* path, struct stat* status) override { return lstat(path, status); }
    int access(const char*, int) override { return refuse(); }
    int lstat(const char*, struct stat* status) override { return fstat(kFd, status); }
    ssize_t readlink(const char*, char*, size_t) override { return refuse(); }
    int rename(const char*, const char*) override { return refuse(); }
    int unlink(const char*) override { return refuse(); }

  private:
    static int refuse() {
        errno = EROFS;
        return -1;
    }

    static constexpr int kFd = 3;
    std::span<const std::uint8_t> bytes_;
    std::size_t chunk_;
    std::size_t position_ = 0;
};

}  // namespace marks::fuzz
