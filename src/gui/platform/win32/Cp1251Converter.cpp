// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1251Converter.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace marks::gui {

namespace {

constexpr UINT kCp1251 = 1251;

int checkedSize(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) {
        throw std::length_error("text too long to convert");
    }
    return static_cast<int>(size);
}

// The UTF-16 of bytes in a code page; false when they are not valid in it.
bool toWide(UINT codePage, DWORD flags, std::string_view bytes, std::wstring& wide) {
    const int size = checkedSize(bytes.size());
    const int units = ::MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (units <= 0) {
        return false;
    }
    wide.resize(static_cast<std::size_t>(units));
    return ::MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), units) == units;
}

// Appends the bytes of UTF-16 text in a code page; false when a character
// would have to be replaced.
bool appendNarrow(UINT codePage, const std::wstring& wide, std::string& output) {
    const int size = checkedSize(wide.size());
    // The UTF-8 code page takes no default character and no best fit.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const replaced = utf8 ? nullptr : &usedDefault;
    const int bytes =
        ::WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, replaced);
    if (bytes <= 0 || usedDefault) {
        return false;
    }
    const std::size_t start = output.size();
    output.resize(start + static_cast<std::size_t>(bytes));
    return ::WideCharToMultiByte(codePage, flags, wide.data(), size, output.data() + start, bytes,
                                 nullptr, replaced) == bytes &&
           !usedDefault;
}

}  // namespace

void Cp1251Converter::toUtf8(std::string_view bytes, std::string& output) {
    if (bytes.empty()) {
        return;
    }
    std::wstring wide;
    // Every byte but 0x98 has its character, so this cannot fail.
    if (toWide(kCp1251, 0, bytes, wide)) {
        static_cast<void>(appendNarrow(CP_UTF8, wide, output));
    }
}

bool Cp1251Converter::fromUtf8(std::string_view utf8, std::string& output) {
    if (utf8.empty()) {
        return true;
    }
    std::wstring wide;
    return toWide(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, wide) && appendNarrow(kCp1251, wide, output);
}

}  // namespace marks::gui
