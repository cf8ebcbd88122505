// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/CellGrid.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace marks {

CellGrid::CellGrid(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns) * rows) {}

std::size_t CellGrid::index(int column, int row) const {
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_) {
        throw std::out_of_range("cell outside the grid");
    }
    return static_cast<std::size_t>(row) * columns_ + column;
}

const std::string& CellGrid::cell(int column, int row) const {
    return cells_[index(column, row)];
}

void CellGrid::setCell(int column, int row, std::string text) {
    cells_[index(column, row)] = std::move(text);
    if (observer_) {
        observer_(column, row);
    }
}

std::string CellGrid::exchange(int column, int row, std::string text) {
    std::string& cell = cells_[index(column, row)];
    cell.swap(text);
    if (observer_) {
        observer_(column, row);
    }
    return text;
}

bool CellGrid::replace(int column, int row, std::string& text) {
    std::string& cell = cells_[index(column, row)];
    if (cell == text) {
        return false;
    }
    std::string old = std::move(cell);
    cell = std::move(text);
    text = std::move(old);
    if (observer_) {
        observer_(column, row);
    }
    return true;
}

bool CellGrid::rowsHoldText(int top, int bottom) const {
    const std::size_t first = index(0, top);
    const std::size_t last = index(0, bottom) + static_cast<std::size_t>(columns_);
    if (first >= last) {
        return false;
    }
    return std::any_of(cells_.begin() + static_cast<std::ptrdiff_t>(first),
                       cells_.begin() + static_cast<std::ptrdiff_t>(last),
                       [](const std::string& cell) { return !cell.empty(); });
}

}  // namespace marks
