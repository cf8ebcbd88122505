// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iconv.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace marks::test {

// UTF-8 to Windows-1251 through the C library, as the program's windows
// convert; nothing when a character has no code there.
inline std::optional<std::string> toCp1251(std::string_view utf8) {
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
}

}  // namespace marks::test
