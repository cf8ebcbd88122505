// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LibraryFile.h"

#include <windows.h>

#include <QDir>
#include <QFileInfo>

#include <string>
#include <utility>

namespace marks::gui {

LibraryFile::LibraryFile(QString path) : path_(std::move(path)) {}

LibraryFile::~LibraryFile() {
    unload();
}

LibraryFile::Status LibraryFile::load() {
    if (handle_ != nullptr) {
        return Status::Loaded;
    }
    if (!QFileInfo::exists(path_)) {
        return Status::Missing;
    }
    // A full path is that file alone; the libraries it needs are looked for
    // beside it first. No box of the system's when it does not load.
    const std::wstring path = QDir::toNativeSeparators(path_).toStdWString();
    const UINT errorMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    handle_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    SetErrorMode(errorMode);
    return handle_ != nullptr ? Status::Loaded : Status::NotLoaded;
}

void LibraryFile::unload() {
    if (handle_ != nullptr) {
        FreeLibrary(static_cast<HMODULE>(handle_));
        handle_ = nullptr;
    }
}

QFunctionPointer LibraryFile::resolve(const char* name) const {
    if (handle_ == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<QFunctionPointer>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace marks::gui
