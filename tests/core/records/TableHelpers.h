// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "records/DatabaseFile.h"
#include "records/StudentTable.h"

namespace marks::test {

// The stored cells (columns 0 to 7 of rows 1 to 1001) in file order.
inline std::vector<std::string> storedCells(const StudentTable& table) {
    std::vector<std::string> cells;
    cells.reserve(DatabaseFile::kLines);
    for (int row = 1; row <= 1001; ++row) {
        for (int column = 0; column <= 7; ++column) {
            cells.push_back(table.GetCell(column, row));
        }
    }
    return cells;
}

// Every cell of the table, headings and averages too, set to `text`.
inline void fillAll(StudentTable& table, const std::string& text) {
    for (int row = 0; row < StudentTable::kRows; ++row) {
        for (int column = 0; column < StudentTable::kColumns; ++column) {
            table.SetCell(column, row, text);
        }
    }
}

// "" when the two lists match, else where and how they first differ.
inline std::string firstDifference(const std::vector<std::string>& actual,
                                   const std::vector<std::string>& expected) {
    if (actual.size() != expected.size()) {
        return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size());
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            return "line " + std::to_string(i + 1) + ": got [" + actual[i] + "], want [" +
                   expected[i] + "]";
        }
    }
    return "";
}

}  // namespace marks::test
