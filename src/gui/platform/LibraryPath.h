// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace marks::gui {

// A path as the C libraries the program carries open it: in the file
// system's encoding on Linux; in UTF-8 on Windows, where they are built to
// open files with the wide calls (scripts/win32-deps.sh), whatever the
// code page.
class LibraryPath {
  public:
    static QByteArray encode(const QString& path);
};

}  // namespace marks::gui
