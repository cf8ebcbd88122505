// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace marks::gui {

// Tells the Windows installer and uninstaller that this install's program is
// open, so that they ask to close it instead of failing on its file. On
// Windows a named mutex held until the process ends, named
//   Local\org.schoolmarks.marks FOLDER
// where FOLDER is the program file's folder in its long form, lower-cased,
// with '/' for '\' and no trailing one, cut to its last 200 characters.
// packaging/win32/marks.nsi makes the same name from its install folder, so
// a copy of the program in another folder does not count. Elsewhere nothing.
class InstallMutex {
  public:
    // Called once, first thing in main(); never fails the start.
    static void hold();
};

}  // namespace marks::gui
