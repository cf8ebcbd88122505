// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "records/CellGrid.h"
#include "records/CellRange.h"

namespace marks {

// A rectangle of texts on its way to or from the clipboard, addressed column
// first from (0, 0). Every row has the same number of cells.
class CellBlock {
  public:
    CellBlock() = default;
    // Every cell empty.
    CellBlock(int columns, int rows);
    // Short rows are made up to the longest with empty cells.
    static CellBlock fromRows(std::vector<std::vector<std::string>> rows);
    // The texts of `range`, which must lie inside the grid.
    static CellBlock copyOf(const CellGrid& grid, const CellRange& range);

    int columns() const noexcept { return columns_; }
    int rows() const noexcept { return rows_; }
    bool empty() const noexcept { return columns_ == 0 || rows_ == 0; }

    // Throws std::out_of_range outside the block.
    const std::string& cell(int column, int row) const { return cells_[index(column, row)]; }
    std::string& cell(int column, int row) { return cells_[index(column, row)]; }

    // Every text, row by row; the block is left empty.
    std::vector<std::string> takeTexts() &&;

    friend bool operator==(const CellBlock&, const CellBlock&) = default;

  private:
    std::size_t index(int column, int row) const {
        if (column < 0 || column >= columns_ || row < 0 || row >= rows_) {
            outOfRange();
        }
        return static_cast<std::size_t>(row) * columns_ + column;
    }
    [[noreturn]] static void outOfRange();

    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::string> cells_;
};

}  // namespace marks
