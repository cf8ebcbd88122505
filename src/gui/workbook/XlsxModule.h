// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "workbook/XlsxBook.h"

namespace marks::gui {

// The writer of .xlsx files (XlsxWriter). Where the build makes it a module
// (MARKS_WORKBOOK_MODULE), it is loaded from beside the program the first
// time a workbook is saved, so that a start maps neither libxlsxwriter nor
// what it needs; elsewhere it is linked in.
class XlsxModule {
  public:
    // NotWritten when the module is missing or does not load.
    static XlsxBook::Outcome write(const XlsxBook& book);
    // The module's file, without the system's prefix and suffix.
    static QString path();
};

}  // namespace marks::gui
