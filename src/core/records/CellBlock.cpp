// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/CellBlock.h"

#include <algorithm>
#include <stdexcept>

namespace marks {

CellBlock::CellBlock(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns) * rows) {
    if (columns < 0 || rows < 0) {
        throw std::invalid_argument("a block cannot have a negative size");
    }
    if (columns == 0 || rows == 0) {
        columns_ = rows_ = 0;
    }
}

CellBlock CellBlock::fromRows(std::vector<std::vector<std::string>> rows) {
    std::size_t widest = 0;
    for (const auto& row : rows) {
        widest = std::max(widest, row.size());
    }
    CellBlock block(static_cast<int>(widest), static_cast<int>(rows.size()));
    for (int row = 0; row < block.rows_; ++row) {
        auto& texts = rows[static_cast<std::size_t>(row)];
        for (std::size_t column = 0; column < texts.size(); ++column) {
            block.cell(static_cast<int>(column), row) = std::move(texts[column]);
        }
    }
    return block;
}

CellBlock CellBlock::copyOf(const CellGrid& grid, const CellRange& range) {
    CellBlock block(range.width(), range.height());
    for (int row = 0; row < block.rows_; ++row) {
        for (int column = 0; column < block.columns_; ++column) {
            block.cell(column, row) = grid.cell(range.left + column, range.top + row);
        }
    }
    return block;
}

std::vector<std::string> CellBlock::takeTexts() && {
    columns_ = rows_ = 0;
    return std::move(cells_);
}

void CellBlock::outOfRange() {
    throw std::out_of_range("cell outside the block");
}

}  // namespace marks
