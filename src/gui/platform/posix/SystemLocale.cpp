// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemLocale.h"

#include "platform/DecimalSeparator.h"

#include <langinfo.h>
#include <locale.h>

#include <string>

namespace marks::gui {

void SystemLocale::applyDecimalSeparator() {
    // newlocale(…, "") reads LC_ALL / LC_NUMERIC / LANG as they are now, so a
    // changed setting is seen without restarting.
    std::string symbol = ".";
    if (locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
        if (const char* radix = nl_langinfo_l(RADIXCHAR, user)) {
            symbol = radix;
        }
        freelocale(user);
    }
    DecimalSeparator::setFromLocaleSymbol(symbol);
}

}  // namespace marks::gui
