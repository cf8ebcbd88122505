// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PlatformEnvironment.h"

namespace marks::gui {

// Qt's defaults on Linux are what the windows' sizes and text are held to:
// neither the environment nor the application is touched.
void PlatformEnvironment::prepareBeforeApplication() {}

void PlatformEnvironment::adjustApplication() {}

}  // namespace marks::gui
