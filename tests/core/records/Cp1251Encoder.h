// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace marks::test {

// UTF-8 to Windows-1251 through the C library, as the program's windows
// convert; nothing when a character has no code there.
inline std::optional<std::string> toCp1251(std::string_view utf8) {
#ifdef _WIN32
    // Through the system's own code pages, with no "best fit" stand-ins.
    std::wstring wide(utf8.size(), L'\0');
    const int units = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                            static_cast<int>(utf8.size()), wide.data(),
                                            static_cast<int>(wide.size()));
    if (units == 0 && !utf8.empty()) {
        return std::nullopt;
    }
    std::string out(static_cast<std::size_t>(units) * 2, '\0');
    BOOL lost = FALSE;
    const int bytes =
        ::WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, wide.data(), units, out.data(),
                              static_cast<int>(out.size()), nullptr, &lost);
    if ((bytes == 0 && units != 0) || lost) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(bytes));
    return out;
#else
    iconv_t handle = iconv_open("WINDOWS-1251", "UTF-8");
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("no Windows-1251 converter");
    }
    std::string out(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(handle, &in, &inLeft, &to, &outLeft);
    iconv_close(handle);
    if (result == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    out.resize(out.size() - outLeft);
    return out;
#endif
}

}  // namespace marks::test
