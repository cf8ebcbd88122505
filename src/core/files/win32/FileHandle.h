// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/win32/FileOps.h"

namespace marks {

// Owns one open handle and closes it when it goes, so that no failure path
// leaves the file held (and so shared with no one).
class FileHandle {
  public:
    FileHandle() = default;
    FileHandle(FileOps& ops, FileOps::Handle handle) noexcept : ops_(&ops), handle_(handle) {}
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    FileOps::Handle get() const noexcept { return handle_; }
    bool isOpen() const noexcept { return handle_ != nullptr; }

    // Closes now; 0 or the system's error code. The handle is gone either way.
    unsigned long close() noexcept;

  private:
    FileOps* ops_ = nullptr;
    FileOps::Handle handle_ = nullptr;
};

}  // namespace marks
