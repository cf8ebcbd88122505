// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstallMutex.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

namespace marks::gui {

namespace {

// Beyond MAX_PATH a name is refused; the end of a path tells installs apart.
constexpr std::size_t kFolderChars = 200;

std::wstring programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // With its separator: "C:" alone would be the drive's current folder.
    const std::size_t separator = path.rfind(L'\\');
    if (separator == std::wstring::npos) {
        return {};
    }
    path.resize(separator + 1);
    // The installer's folder may be typed in its short form, or the program
    // started through it.
    std::wstring longPath(path.size() + MAX_PATH, L'\0');
    const DWORD length =
        GetLongPathNameW(path.c_str(), longPath.data(), static_cast<DWORD>(longPath.size()));
    if (length != 0 && length < longPath.size()) {
        longPath.resize(length);
        path = std::move(longPath);
    }
    return path;
}

}  // namespace

void InstallMutex::hold() {
    std::wstring folder = programFolder();
    if (folder.empty()) {
        return;
    }
    CharLowerBuffW(folder.data(), static_cast<DWORD>(folder.size()));
    std::replace(folder.begin(), folder.end(), L'\\', L'/');
    while (!folder.empty() && folder.back() == L'/') {
        folder.pop_back();
    }
    if (folder.size() > kFolderChars) {
        folder.erase(0, folder.size() - kFolderChars);
    }
    const std::wstring name = L"Local\\org.schoolmarks.marks " + folder;
    // Never closed: the system lets it go as the process ends, however it
    // ends. A second copy of the program opens the same mutex, which is as good.
    CreateMutexW(nullptr, FALSE, name.c_str());
}

}  // namespace marks::gui
