// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace marks {

// The process-wide decimal separator of number text. The GUI sets it from
// the user's locale at start and again when the desktop announces a change;
// the conversions read it, and call no locale function themselves.
class DecimalSeparator {
  public:
    static char current() noexcept;
    static void set(char separator) noexcept;
    // Takes the locale's decimal symbol; anything but one character gives '.'.
    static void setFromLocaleSymbol(std::string_view symbol) noexcept;
};

}  // namespace marks
