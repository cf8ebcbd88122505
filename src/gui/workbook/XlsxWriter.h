// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "workbook/XlsxBook.h"

namespace marks::gui {

// The .xlsx file libxlsxwriter writes of a book: each sheet's headings in
// bold in a frozen top row with an autofilter over the columns. The file is
// written where the book says, as it goes; putting it in place whole is the
// caller's.
class XlsxWriter {
  public:
    static XlsxBook::Outcome write(const XlsxBook& book);
};

}  // namespace marks::gui

// What the program finds in the writer's module, by these names. It asks
// the interface first, and calls the writer only when it is its own
// (kXlsxInterface): a book handed to another build's is laid out otherwise.
extern "C" const char* marks_xlsx_interface();
extern "C" void marks_xlsx_write(const marks::gui::XlsxBook* book,
                                 marks::gui::XlsxBook::Outcome* outcome);
