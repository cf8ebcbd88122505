// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

namespace marks::gui {

// A workbook as the writer takes it: every decision made, texts in UTF-8 and
// paths as the C library opens them. Plain C++ alone, so that the writer can
// live in a module of its own that needs neither Qt nor the core.
struct XlsxBook {
    struct Cell {
        enum class Kind { Empty, Text, Number };
        Kind kind = Kind::Empty;
        std::string text;
        double number = 0.0;
        // A spreadsheet's number format code.
        std::string format;
    };

    struct Sheet {
        std::string name;
        std::vector<std::string> headings;
        std::vector<std::vector<Cell>> rows;
        // One a heading, in the spreadsheet's character widths.
        std::vector<double> widths;
    };

    // What writing gave.
    struct Outcome {
        enum class Status { Written, NotWritten, TextTooLong };
        Status status = Status::NotWritten;
        // Where the too long text is.
        std::size_t sheet = 0;
        std::size_t column = 0;
    };

    std::string path;
    // Where the writer keeps its scratch files.
    std::string scratch;
    std::string title;
    std::time_t created = 0;
    std::vector<Sheet> sheets;
};

}  // namespace marks::gui
