// SPDX-License-Identifier: GPL-3.0-or-later
// A workbook module of another build, in the module's place: it answers
// MARKS_OTHER_INTERFACE, or, built without it, has no interface to ask, as a
// module older than the question. Its writer must never be called: it takes
// a book of another layout. When it is, it leaves a line in the file
// MARKS_FOREIGN_CODE names.
#include <cstdio>
#include <cstdlib>

#ifdef MARKS_OTHER_INTERFACE
extern "C" const char* marks_xlsx_interface() {
    return MARKS_OTHER_INTERFACE;
}
#endif

extern "C" void marks_xlsx_write(const void*, void*) {
    if (const char* marker = std::getenv("MARKS_FOREIGN_CODE")) {
        if (std::FILE* file = std::fopen(marker, "a")) {
            std::fputs("another build's writer was called\n", file);
            std::fclose(file);
        }
    }
}
