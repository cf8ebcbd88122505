// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace marks::gui {

// What the platform asks of the process and of the application object, each
// platform's answer in its own folder (posix/, win32/).
class PlatformEnvironment {
  public:
    // Sets the variables Qt reads while the application object is made, so it
    // must run before one exists: main() calls it first.
    static void prepareBeforeApplication();
    // Sets what only the application object takes, once it exists.
    static void adjustApplication();
};

}  // namespace marks::gui
