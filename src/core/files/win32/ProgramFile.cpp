// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ProgramFile.h"

#include <windows.h>

#include <string>

#include "files/win32/SystemError.h"

namespace marks {

std::filesystem::path ProgramFile::path() {
    // The size needed is not told: the buffer grows until the name fits.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size =
            ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (size == 0) {
            SystemError::raiseLast();
        }
        if (size < name.size()) {
            name.resize(size);
            return std::filesystem::path(name);
        }
        name.resize(name.size() * 2);
    }
}

}  // namespace marks
