// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/win32/SystemFileOps.h"

#include <windows.h>

namespace marks {

FileOps::Handle SystemFileOps::createFile(const wchar_t* path, unsigned long access,
                                          unsigned long share, unsigned long disposition,
                                          unsigned long flags) {
    return ::CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
}

bool SystemFileOps::readFile(Handle file, void* buffer, unsigned long count, unsigned long* done) {
    return ::ReadFile(file, buffer, count, done, nullptr) != FALSE;
}

bool SystemFileOps::writeFile(Handle file, const void* buffer, unsigned long count,
                              unsigned long* done) {
    return ::WriteFile(file, buffer, count, done, nullptr) != FALSE;
}

bool SystemFileOps::flushFileBuffers(Handle file) {
    return ::FlushFileBuffers(file) != FALSE;
}

bool SystemFileOps::closeHandle(Handle file) {
    return ::CloseHandle(file) != FALSE;
}

unsigned long SystemFileOps::getFileType(Handle file) {
    return ::GetFileType(file);
}

bool SystemFileOps::getFileFacts(Handle file, FileFacts* facts) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileInformationByHandle(file, &information) == FALSE) {
        return false;
    }
    facts->attributes = information.dwFileAttributes;
    facts->links = information.nNumberOfLinks;
    return true;
}

unsigned long SystemFileOps::getFinalPathName(Handle file, wchar_t* buffer, unsigned long size) {
    return ::GetFinalPathNameByHandleW(file, buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
}

unsigned long SystemFileOps::getFileAttributes(const wchar_t* path) {
    return ::GetFileAttributesW(path);
}

bool SystemFileOps::replaceFile(const wchar_t* replaced, const wchar_t* replacement,
                                const wchar_t* backup) {
    return ::ReplaceFileW(replaced, replacement, backup, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                          nullptr) != FALSE;
}

bool SystemFileOps::moveFile(const wchar_t* from, const wchar_t* to, unsigned long flags) {
    return ::MoveFileExW(from, to, flags) != FALSE;
}

bool SystemFileOps::deleteFile(const wchar_t* path) {
    return ::DeleteFileW(path) != FALSE;
}

}  // namespace marks
