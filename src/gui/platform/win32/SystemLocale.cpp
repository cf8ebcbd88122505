// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemLocale.h"

#include <windows.h>

#include <string>

#include "platform/DecimalSeparator.h"

namespace marks::gui {

void SystemLocale::applyDecimalSeparator() {
    // The user's setting in the Control Panel, read afresh each time, so a
    // changed setting is seen without restarting.
    std::string symbol = ".";
    wchar_t wide[LOCALE_NAME_MAX_LENGTH] = {};
    const int units =
        ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, wide, LOCALE_NAME_MAX_LENGTH);
    if (units > 1) {
        char bytes[4 * LOCALE_NAME_MAX_LENGTH] = {};
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, units - 1, bytes, sizeof bytes,
                                               nullptr, nullptr);
        if (size > 0) {
            symbol.assign(bytes, static_cast<std::size_t>(size));
        }
    }
    DecimalSeparator::setFromLocaleSymbol(symbol);
}

}  // namespace marks::gui
