// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PlatformEnvironment.h"

#include "platform/MappedFiles.h"

namespace marks::gui {

// Qt's defaults on Linux are what the windows' sizes and text are held to:
// neither the environment nor the application is touched. The program's
// files are kept in memory when they lie on a server: first before any
// thread runs, then once more for the plugins the application object loads.
void PlatformEnvironment::prepareBeforeApplication() {
    MappedFiles::keepRemoteInMemory();
}

void PlatformEnvironment::adjustApplication() {
    MappedFiles::keepRemoteInMemory();
}

}  // namespace marks::gui
