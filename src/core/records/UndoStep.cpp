// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/UndoStep.h"

#include <algorithm>
#include <stdexcept>

namespace marks {

// Writes a rectangle and keeps the replaced texts in one of two forms: single entries when few
// cells changed, or the whole array with a flag per cell. apply() handles both by exchanging texts
// with the grid, which turns an undo into a redo and back. Byte counts follow the capacity of the
// texts now held, so they are made anew after each exchange.
void UndoStep::writeRange(CellGrid& grid, const CellRange& range, std::vector<std::string> texts) {
    if (!empty() || texts.size() != static_cast<std::size_t>(range.width()) * range.height()) {
        throw std::invalid_argument("a step's rectangle does not match its texts");
    }
    std::vector<unsigned char> changed(texts.size());
    std::size_t changes = 0;
    std::size_t heap = 0;
    std::size_t index = 0;
    for (int row = range.top; row <= range.bottom; ++row) {
        for (int column = range.left; column <= range.right; ++column, ++index) {
            std::string& text = texts[index];
            if (!grid.replace(column, row, text)) {
                // Only what changed is kept.
                if (text.capacity() > kInPlace) {
                    // Swapping with a fresh string releases the buffer, which clear() would
                    // usually keep.
                    std::string().swap(text);
                }
                continue;
            }
            changed[index] = 1;
            heap += heapBytes(text);
            if (changes++ == 0) {
                area_ = CellRange::cell(column, row);
            } else {
                area_ = {std::min(area_.left, column), std::min(area_.top, row),
                         std::max(area_.right, column), std::max(area_.bottom, row)};
            }
        }
    }
    // Of 9 cells, 4 changed go to entries (8 < 9) and 5 keep the array; exactly half keeps it too.
    // With no change at all nothing is added, and the step stays empty.
    if (changes * 2 < texts.size()) {
        // Mostly unchanged: the changed cells alone take less room.
        const CellRange area = area_;
        index = 0;
        reserve(changes);
        for (int row = range.top; row <= range.bottom; ++row) {
            for (int column = range.left; column <= range.right; ++column, ++index) {
                if (changed[index] != 0) {
                    add(column, row, std::move(texts[index]));
                }
            }
        }
        area_ = area;
        return;
    }
    range_ = range;
    rangeTexts_ = std::move(texts);
    rangeChanged_ = std::move(changed);
    rangeChanges_ = changes;
    // The heap part was summed while writing, which spares a second pass over the texts.
    rangeBytes_ = rangeTexts_.capacity() * sizeof(std::string) + rangeChanged_.capacity() + heap;
}

void UndoStep::recountRange() noexcept {
    rangeBytes_ = rangeTexts_.capacity() * sizeof(std::string) + rangeChanged_.capacity();
    for (const std::string& text : rangeTexts_) {
        rangeBytes_ += heapBytes(text);
    }
}

void UndoStep::apply(CellGrid& grid) {
    bytes_ = 0;
    for (Entry& entry : entries_) {
        // The order of entries does not matter as long as each cell occurs once; a cell added
        // twice would need the reverse order on undo.
        entry.text = grid.exchange(entry.column, entry.row, std::move(entry.text));
        bytes_ += bytesOf(entry);
    }
    std::size_t index = 0;
    for (int row = range_.top; row <= range_.bottom; ++row) {
        for (int column = range_.left; column <= range_.right; ++column, ++index) {
            // An unchanged cell's slot may have been emptied in writeRange(), so exchanging it
            // would blank the cell in the grid.
            if (rangeChanged_[index] != 0) {
                rangeTexts_[index] = grid.exchange(column, row, std::move(rangeTexts_[index]));
            }
        }
    }
    // The grid's texts now sit in the array with capacities of their own, so the earlier sum no
    // longer holds.
    recountRange();
}

}  // namespace marks
