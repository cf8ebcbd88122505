// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace marks {

// A rectangle of cell texts (Windows-1251), addressed column first. The
// store behind every string grid of the program.
class CellGrid {
  public:
    using Observer = std::function<void(int column, int row)>;

    CellGrid(int columns, int rows);

    int columnCount() const noexcept { return columns_; }
    int rowCount() const noexcept { return rows_; }

    // Throws std::out_of_range outside the grid.
    const std::string& cell(int column, int row) const;
    void setCell(int column, int row, std::string text);
    // Puts `text` into the cell and hands back what it held, without copying either.
    std::string exchange(int column, int row, std::string text);
    // When the cell holds another text, swaps it with `text` and gives true;
    // else leaves both alone and gives false.
    bool replace(int column, int row, std::string& text);
    // Whether any cell of rows `top` to `bottom` holds text: one pass over
    // the cells, for questions asked of a whole table. Throws
    // std::out_of_range for a row outside the grid.
    bool rowsHoldText(int top, int bottom) const;

    // Told of every change, so a view can repaint.
    void setObserver(Observer observer) { observer_ = std::move(observer); }

  private:
    std::size_t index(int column, int row) const;

    int columns_;
    int rows_;
    std::vector<std::string> cells_;
    Observer observer_;
};

}  // namespace marks
