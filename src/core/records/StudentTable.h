// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "records/CellGrid.h"

namespace marks {

// The students' table: row 0 the headings, rows 1 to 1001 one student each
// (town, full name, six marks, average).
class StudentTable {
  public:
    static constexpr int kColumns = 9;
    static constexpr int kRows = 1002;
    static constexpr int kFirstStudentRow = 1;
    static constexpr int kLastStudentRow = 1001;
    static constexpr int kTownColumn = 0;
    static constexpr int kNameColumn = 1;
    static constexpr int kFirstMarkColumn = 2;
    static constexpr int kLastMarkColumn = 7;
    static constexpr int kAverageColumn = 8;

    StudentTable() : grid_(kColumns, kRows) {}

    const std::string& GetCell(int column, int row) const { return grid_.cell(column, row); }
    void SetCell(int column, int row, std::string text) {
        grid_.setCell(column, row, std::move(text));
    }
    void SetHeadings();

    CellGrid& grid() noexcept { return grid_; }
    const CellGrid& grid() const noexcept { return grid_; }

  private:
    CellGrid grid_;
};

}  // namespace marks
