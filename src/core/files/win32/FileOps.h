// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace marks {

// What the file layer asks of a handle beyond its bytes.
struct FileFacts {
    unsigned long attributes = 0;
    unsigned long links = 0;
};

// The Win32 calls the file layer makes, behind one interface so that a test
// can fail any of them part-way. Each behaves like its namesake: on failure
// it returns false (or an invalid handle, or 0) and leaves the reason in the
// thread's last error. The types are the system's own (HANDLE is a void*,
// DWORD an unsigned long) without <windows.h> in every user of the core.
class FileOps {
  public:
    using Handle = void*;

    virtual ~FileOps() = default;

    virtual Handle createFile(const wchar_t* path, unsigned long access, unsigned long share,
                              unsigned long disposition, unsigned long flags) = 0;
    virtual bool readFile(Handle file, void* buffer, unsigned long count, unsigned long* done) = 0;
    virtual bool writeFile(Handle file, const void* buffer, unsigned long count,
                           unsigned long* done) = 0;
    virtual bool flushFileBuffers(Handle file) = 0;
    virtual bool closeHandle(Handle file) = 0;
    // FILE_TYPE_DISK, _CHAR, _PIPE ...; FILE_TYPE_UNKNOWN with an error set.
    virtual unsigned long getFileType(Handle file) = 0;
    virtual bool getFileFacts(Handle file, FileFacts* facts) = 0;
    // The path with every link and junction followed; 0 on failure, or the
    // size needed when `buffer` is too small.
    virtual unsigned long getFinalPathName(Handle file, wchar_t* buffer, unsigned long size) = 0;
    virtual unsigned long getFileAttributes(const wchar_t* path) = 0;
    virtual bool replaceFile(const wchar_t* replaced, const wchar_t* replacement,
                             const wchar_t* backup) = 0;
    virtual bool moveFile(const wchar_t* from, const wchar_t* to, unsigned long flags) = 0;
    virtual bool deleteFile(const wchar_t* path) = 0;
};

}  // namespace marks
