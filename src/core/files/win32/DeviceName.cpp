// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/win32/DeviceName.h"

#include <array>
#include <string>
#include <string_view>

namespace marks {

namespace {

constexpr std::array<std::wstring_view, 6> kPlainNames = {L"CON", L"PRN",    L"AUX",
                                                          L"NUL", L"CONIN$", L"CONOUT$"};

wchar_t upper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

}  // namespace

bool DeviceName::isDevice(const std::filesystem::path& path) {
    const std::wstring name = path.filename().native();
    // The stem before the first dot, less trailing spaces: "nul .txt" is NUL.
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') {
        stem.pop_back();
    }
    for (wchar_t& c : stem) {
        c = upper(c);
    }
    for (const std::wstring_view device : kPlainNames) {
        if (stem == device) {
            return true;
        }
    }
    // COM1 to COM9 and LPT1 to LPT9; superscript digits count as well.
    if (stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT"))) {
        const wchar_t digit = stem[3];
        return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
               digit == L'\u00B3';
    }
    return false;
}

}  // namespace marks
