// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace marks::gui {

// The program's title: its file name without the directory and without
// everything from the first full stop, every character after the first in
// lower case ("MARKS.EXE" gives "Marks").
QString ApplicationTitle(const QString& programPath);

}  // namespace marks::gui
