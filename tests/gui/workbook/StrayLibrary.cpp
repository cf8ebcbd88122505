// SPDX-License-Identifier: GPL-3.0-or-later
// A library the program must never load, put beside it under names its
// loader might try for the workbook module. It would pass for the module:
// it answers the program's own interface. Whatever of it runs leaves a line
// in the file MARKS_FOREIGN_CODE names.
#include <cstdio>
#include <cstdlib>

#include "workbook/XlsxInterface.h"

namespace {

void tell(const char* what) {
    const char* marker = std::getenv("MARKS_FOREIGN_CODE");
    if (marker == nullptr) {
        return;
    }
    if (std::FILE* file = std::fopen(marker, "a")) {
        std::fputs(what, file);
        std::fclose(file);
    }
}

[[gnu::constructor]] void loaded() {
    tell("a stray library was loaded\n");
}

}  // namespace

extern "C" const char* marks_xlsx_interface() {
    tell("a stray library was asked its interface\n");
    return marks::gui::kXlsxInterface;
}

extern "C" void marks_xlsx_write(const void*, void*) {
    tell("a stray library was asked to write\n");
}
