// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileOps.h"

namespace marks {

// Owns one open descriptor and closes it when it goes, so that no failure
// path leaves the file held.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    FileDescriptor(FileOps& ops, int fd) noexcept : ops_(&ops), fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const noexcept { return fd_; }
    bool isOpen() const noexcept { return fd_ >= 0; }

    // Closes now; 0 or the errno of the failed close. The descriptor is gone
    // either way: a failed close must not be retried, and an interrupted one
    // counts as done.
    int close() noexcept;

  private:
    FileOps* ops_ = nullptr;
    int fd_ = -1;
};

}  // namespace marks
