// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <variant>

#include "workbook/WorkbookError.h"
#include "workbook/XlsxBook.h"

namespace marks::gui {

// The writer of .xlsx files (XlsxWriter). Where the build makes it a module
// (MARKS_WORKBOOK_MODULE), it is loaded from beside the program the first
// time a workbook is saved, so that a start maps neither libxlsxwriter nor
// what it needs; elsewhere it is linked in.
class XlsxModule {
  public:
    // What the writer gave, or why there was no writer to ask: the module
    // missing, not loading, or of another build.
    using Result = std::variant<XlsxBook::Outcome, WorkbookError>;

    static Result write(const XlsxBook& book);
    // The module's file, the one the build puts beside the program; empty
    // where the writer is linked in.
    static QString path();
};

}  // namespace marks::gui
