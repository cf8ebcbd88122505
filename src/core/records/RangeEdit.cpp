// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/RangeEdit.h"

#include <stdexcept>
#include <string>

namespace marks {

namespace {

// Writes `text` unless the cell already holds it; the old text goes from
// `text` into the step.
void write(CellGrid& grid, int column, int row, std::string& text, UndoStep& step) {
    if (grid.replace(column, row, text)) {
        step.add(column, row, std::move(text));
    }
}

}  // namespace

RangeEdit::Placement RangeEdit::place(int blockColumns, int blockRows, const CellRange& selection,
                                      const CellRange& writable) {
    if (blockColumns <= 0 || blockRows <= 0) {
        throw std::invalid_argument("nothing to paste");
    }
    const CellRange area = selection.within(writable);
    if (area.empty()) {
        throw std::invalid_argument("the selection lies outside the writable cells");
    }
    Placement placement;
    const bool larger = area.width() > blockColumns || area.height() > blockRows;
    if (larger && area.width() % blockColumns == 0 && area.height() % blockRows == 0) {
        placement.target = area;
        placement.tiled = true;
        return placement;
    }
    const CellRange whole{area.left, area.top, area.left + blockColumns - 1,
                          area.top + blockRows - 1};
    placement.target = whole.within(writable);
    placement.columnsLeftOut = blockColumns - placement.target.width();
    placement.rowsLeftOut = blockRows - placement.target.height();
    return placement;
}

RangeEdit::PasteResult RangeEdit::paste(CellGrid& grid, const CellRange& writable, CellBlock block,
                                        const CellRange& selection) {
    PasteResult result{place(block.columns(), block.rows(), selection, writable), {}};
    const CellRange& target = result.placement.target;
    if (result.placement.tiled) {
        // The block is read again for every repeat, so each cell gets a copy.
        for (int row = target.top; row <= target.bottom; ++row) {
            const int blockRow = (row - target.top) % block.rows();
            int blockColumn = 0;
            for (int column = target.left; column <= target.right; ++column) {
                std::string copy = block.cell(blockColumn, blockRow);
                write(grid, column, row, copy, result.step);
                if (++blockColumn == block.columns()) {
                    blockColumn = 0;
                }
            }
        }
        return result;
    }
    // The block's own texts become the step's: each cell's old text takes
    // the new one's place, so nothing is copied.
    std::vector<std::string> texts;
    if (target.width() == block.columns() && target.height() == block.rows()) {
        texts = std::move(block).takeTexts();
    } else {
        // Cut off at the table's edge: only the part that lands is kept.
        texts.reserve(static_cast<std::size_t>(target.width()) * target.height());
        for (int row = 0; row < target.height(); ++row) {
            for (int column = 0; column < target.width(); ++column) {
                texts.push_back(std::move(block.cell(column, row)));
            }
        }
    }
    result.step.writeRange(grid, target, std::move(texts));
    return result;
}

UndoStep RangeEdit::clear(CellGrid& grid, const CellRange& writable, const CellRange& range) {
    UndoStep step;
    const CellRange area = range.within(writable);
    for (int row = area.top; row <= area.bottom; ++row) {
        for (int column = area.left; column <= area.right; ++column) {
            std::string empty;
            write(grid, column, row, empty, step);
        }
    }
    return step;
}

}  // namespace marks
