// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/ChangeRecorder.h"

namespace marks {

ChangeRecorder::ChangeRecorder(const CellGrid& grid, const CellRange& range) : range_(range) {
    before_.reserve(static_cast<std::size_t>(range.width()) * range.height());
    for (int row = range.top; row <= range.bottom; ++row) {
        for (int column = range.left; column <= range.right; ++column) {
            before_.push_back(grid.cell(column, row));
        }
    }
}

UndoStep ChangeRecorder::takeChanges(const CellGrid& grid) {
    UndoStep step;
    std::size_t index = 0;
    for (int row = range_.top; row <= range_.bottom; ++row) {
        for (int column = range_.left; column <= range_.right; ++column, ++index) {
            if (grid.cell(column, row) != before_[index]) {
                step.add(column, row, std::move(before_[index]));
            }
        }
    }
    before_.clear();
    range_ = {};
    return step;
}

}  // namespace marks
