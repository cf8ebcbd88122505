// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace marks::gui {

// Reads the user's decimal symbol from the environment's numeric locale,
// afresh each time, and hands it to the number conversions.
class SystemLocale {
  public:
    static void applyDecimalSeparator();
};

}  // namespace marks::gui
