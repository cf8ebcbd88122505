// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace marks::gui {

// The system's own converter between Windows-1251 and UTF-8: iconv on Linux,
// the code page functions on Windows (win32/). Neither is asked about 0x98,
// which Windows-1251 leaves unassigned: Cp1251Codec handles that byte itself.
class Cp1251Converter {
  public:
    // Appends the UTF-8 of Windows-1251 bytes to output.
    static void toUtf8(std::string_view bytes, std::string& output);
    // Appends the Windows-1251 of UTF-8 text to output; false when a
    // character has no counterpart (nothing is ever replaced).
    [[nodiscard]] static bool fromUtf8(std::string_view utf8, std::string& output);
};

}  // namespace marks::gui
