// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/win32/FileOps.h"

namespace marks {

// The real Win32 calls. Stateless: make one wherever it is needed.
class SystemFileOps : public FileOps {
  public:
    Handle createFile(const wchar_t* path, unsigned long access, unsigned long share,
                      unsigned long disposition, unsigned long flags) override;
    bool readFile(Handle file, void* buffer, unsigned long count, unsigned long* done) override;
    bool writeFile(Handle file, const void* buffer, unsigned long count,
                   unsigned long* done) override;
    bool flushFileBuffers(Handle file) override;
    bool closeHandle(Handle file) override;
    unsigned long getFileType(Handle file) override;
    bool getFileFacts(Handle file, FileFacts* facts) override;
    unsigned long getFinalPathName(Handle file, wchar_t* buffer, unsigned long size) override;
    unsigned long getFileAttributes(const wchar_t* path) override;
    bool replaceFile(const wchar_t* replaced, const wchar_t* replacement,
                     const wchar_t* backup) override;
    bool moveFile(const wchar_t* from, const wchar_t* to, unsigned long flags) override;
    bool deleteFile(const wchar_t* path) override;
};

}  // namespace marks
