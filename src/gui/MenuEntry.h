// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace marks::gui {

// The menu entry the program's windows belong to. The package's is
// MARKS_APPLICATION_ID; a folder added to the menu has an entry of its own,
// whose id add-to-menu.sh writes beside the program, so that a desktop with
// both installs shows each window under its own entry.
class MenuEntry {
  public:
    // The file beside the program that names a folder's entry.
    static QString idFileName();

    // The entry of the program in `programFolder`.
    static QString idFor(const QString& programFolder);

    // A desktop file id as desktops take it: dot-separated elements of
    // ASCII letters, digits, "_" and "-", none starting with a digit, at
    // least two, 255 characters at most.
    static bool isValidId(const QString& id);

    // Names the windows after the entry: the desktop file name (Wayland's
    // application id) and, unless the user set one, the X11 instance name
    // that the entry's StartupWMClass matches. Before the first window.
    static void apply(const QString& id);
};

}  // namespace marks::gui
