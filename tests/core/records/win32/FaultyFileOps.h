// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "files/SystemFileOps.h"

namespace marks::test {

// The real Win32 calls, any of which a test can make fail, or make move
// fewer bytes than asked, at a chosen point.
class FaultyFileOps : public SystemFileOps {
  public:
    enum class Call {
        OpenExisting,  // createFile of a file that must exist
        CreateNew,     // createFile of a new file
        Read,
        Write,
        Flush,
        CloseCreated,  // close of a handle that CreateNew gave
        CloseOther,
        FileType,
        FileFacts,
        FinalPath,
        Attributes,
        Replace,
        Move,
        Delete,
    };

    // The nth call (counted from 1) of that kind fails with `error` and does nothing.
    void failOn(Call call, int nth, unsigned long error) { faults_[call] = {nth, error}; }
    // Every read and write moves at most this many bytes.
    void limitTransfer(std::size_t bytes) { limit_ = bytes; }
    // Reads deliver the file up to `offset` only, then fail with `error`.
    void failReadAt(std::int64_t offset, unsigned long error) { readFault_ = {offset, error}; }

    int count(Call call) const {
        const auto found = counts_.find(call);
        return found == counts_.end() ? 0 : found->second;
    }

    Handle createFile(const wchar_t* path, unsigned long access, unsigned long share,
                      unsigned long disposition, unsigned long flags) override {
        const Call call = disposition == CREATE_NEW ? Call::CreateNew : Call::OpenExisting;
        if (fails(call)) {
            return INVALID_HANDLE_VALUE;
        }
        const Handle handle = SystemFileOps::createFile(path, access, share, disposition, flags);
        if (handle != INVALID_HANDLE_VALUE && call == Call::CreateNew) {
            created_.insert(handle);
        }
        return handle;
    }
    bool readFile(Handle file, void* buffer, unsigned long count, unsigned long* done) override {
        if (fails(Call::Read)) {
            return false;
        }
        if (readFault_) {
            LARGE_INTEGER at{};
            ::SetFilePointerEx(file, LARGE_INTEGER{}, &at, FILE_CURRENT);
            if (at.QuadPart >= readFault_->first) {
                ::SetLastError(readFault_->second);
                return false;
            }
            count = static_cast<unsigned long>(
                std::min<std::int64_t>(count, readFault_->first - at.QuadPart));
        }
        return SystemFileOps::readFile(file, buffer, limited(count), done);
    }
    bool writeFile(Handle file, const void* buffer, unsigned long count,
                   unsigned long* done) override {
        return !fails(Call::Write) && SystemFileOps::writeFile(file, buffer, limited(count), done);
    }
    bool flushFileBuffers(Handle file) override {
        return !fails(Call::Flush) && SystemFileOps::flushFileBuffers(file);
    }
    bool closeHandle(Handle file) override {
        const bool created = created_.erase(file) != 0;
        if (fails(created ? Call::CloseCreated : Call::CloseOther)) {
            const DWORD error = ::GetLastError();
            SystemFileOps::closeHandle(file);  // a failed close still releases the handle
            ::SetLastError(error);
            return false;
        }
        return SystemFileOps::closeHandle(file);
    }
    unsigned long getFileType(Handle file) override {
        return fails(Call::FileType) ? FILE_TYPE_UNKNOWN : SystemFileOps::getFileType(file);
    }
    bool getFileFacts(Handle file, FileFacts* facts) override {
        return !fails(Call::FileFacts) && SystemFileOps::getFileFacts(file, facts);
    }
    unsigned long getFinalPathName(Handle file, wchar_t* buffer, unsigned long size) override {
        return fails(Call::FinalPath) ? 0 : SystemFileOps::getFinalPathName(file, buffer, size);
    }
    unsigned long getFileAttributes(const wchar_t* path) override {
        return fails(Call::Attributes) ? INVALID_FILE_ATTRIBUTES
                                       : SystemFileOps::getFileAttributes(path);
    }
    bool replaceFile(const wchar_t* replaced, const wchar_t* replacement,
                     const wchar_t* backup) override {
        return !fails(Call::Replace) && SystemFileOps::replaceFile(replaced, replacement, backup);
    }
    bool moveFile(const wchar_t* from, const wchar_t* to, unsigned long flags) override {
        return !fails(Call::Move) && SystemFileOps::moveFile(from, to, flags);
    }
    bool deleteFile(const wchar_t* path) override {
        return !fails(Call::Delete) && SystemFileOps::deleteFile(path);
    }

  private:
    bool fails(Call call) {
        const int n = ++counts_[call];
        const auto fault = faults_.find(call);
        if (fault != faults_.end() && fault->second.first == n) {
            ::SetLastError(fault->second.second);
            return true;
        }
        return false;
    }
    unsigned long limited(unsigned long count) const {
        return static_cast<unsigned long>(std::min<std::size_t>(count, limit_));
    }

    std::map<Call, std::pair<int, unsigned long>> faults_;
    std::map<Call, int> counts_;
    std::optional<std::pair<std::int64_t, unsigned long>> readFault_;
    std::size_t limit_ = static_cast<std::size_t>(-1);
    std::set<Handle> created_;
};

}  // namespace marks::test
