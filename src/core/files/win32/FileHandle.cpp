// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/win32/FileHandle.h"

#include <windows.h>

#include <utility>

namespace marks {

FileHandle::FileHandle(FileHandle&& other) noexcept
    : ops_(other.ops_), handle_(std::exchange(other.handle_, nullptr)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        close();
        ops_ = other.ops_;
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

FileHandle::~FileHandle() {
    close();
}

unsigned long FileHandle::close() noexcept {
    if (handle_ == nullptr) {
        return 0;
    }
    if (ops_->closeHandle(std::exchange(handle_, nullptr))) {
        return 0;
    }
    return ::GetLastError();
}

}  // namespace marks
