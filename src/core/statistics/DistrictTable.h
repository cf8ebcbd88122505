// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "records/CellGrid.h"

namespace marks {

// The ranked districts: row 0 the headings, rows 1 to 100 a town and its
// average. Row 101 takes a write but is never shown or read.
class DistrictTable {
  public:
    static constexpr int kColumns = 2;
    static constexpr int kVisibleRows = 101;  // rows 0 to 100
    static constexpr int kFirstDistrictRow = 1;
    static constexpr int kLastDistrictRow = 100;
    static constexpr int kTownColumn = 0;
    static constexpr int kAverageColumn = 1;

    DistrictTable() : grid_(kColumns, kVisibleRows + 1) {}

    const std::string& GetCell(int column, int row) const { return grid_.cell(column, row); }
    void SetCell(int column, int row, std::string text) {
        grid_.setCell(column, row, std::move(text));
    }

    CellGrid& grid() noexcept { return grid_; }
    const CellGrid& grid() const noexcept { return grid_; }

  private:
    CellGrid grid_;
};

}  // namespace marks
