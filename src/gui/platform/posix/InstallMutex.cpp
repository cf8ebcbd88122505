// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstallMutex.h"

namespace marks::gui {

// Packages replace a running program's file without trouble here.
void InstallMutex::hold() {}

}  // namespace marks::gui
