// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the table a save of an empty grid writes, through the same code, to
// the path given; the packages hand it out as a first, empty Data.fmy.
#include <cstdio>
#include <exception>

#include "records/DatabaseFile.h"
#include "records/StudentTable.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: empty_database FILE\n", stderr);
        return 2;
    }
    try {
        const marks::StudentTable empty;
        marks::SaveBase(empty, argv[1], {.confirm = [] { return true; }});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "empty_database: %s\n", error.what());
        return 1;
    }
    return 0;
}
