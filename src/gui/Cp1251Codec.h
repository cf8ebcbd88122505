// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace marks::gui {

// Converts between the core's Windows-1251 texts and the Unicode the widgets
// show. Every byte decodes to a character and back unchanged, 0x98 (left
// unassigned by Windows-1251) to U+0098. A character that Windows-1251
// cannot hold is never replaced: encode() then gives nothing.
class Cp1251Codec {
  public:
    static QString decode(std::string_view bytes);
    static std::optional<std::string> encode(const QString& text);
    static bool canEncode(QChar character);
};

}  // namespace marks::gui
