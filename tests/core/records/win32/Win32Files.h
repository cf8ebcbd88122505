// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>

#include "files/EInOutError.h"
#include "records/StudentTable.h"

namespace marks::test {

// The code of the EInOutError that `action` throws; 0 when it throws none.
inline int ioErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EInOutError& error) {
        return error.code();
    }
    return 0;
}

// A table whose file is known byte for byte: a line for each stored cell.
inline StudentTable tableOf(const std::string& text) {
    StudentTable table;
    for (int row = 1; row <= 1001; ++row) {
        for (int column = 0; column <= 7; ++column) {
            table.SetCell(column, row, text);
        }
    }
    return table;
}

inline std::string fileOf(const std::string& text) {
    std::string bytes;
    for (int line = 0; line < 8008; ++line) {
        bytes += text + "\r\n";
    }
    return bytes;
}

// Wine, which leaves out a few of the things Windows documents, says who it is.
inline bool underWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

inline DWORD attributesOf(const std::filesystem::path& path) {
    return ::GetFileAttributesW(path.c_str());
}

}  // namespace marks::test
