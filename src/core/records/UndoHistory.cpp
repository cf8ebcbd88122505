// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/UndoHistory.h"

#include <stdexcept>

namespace marks {

// Keeps undone and redoable steps in one deque, split by a cursor. Undo and redo move the cursor
// by one and apply the step it passes; a push first cuts off what lies beyond it. Each of them
// then recounts the bytes and trims, naming the step that must stay.
UndoHistory::UndoHistory(std::size_t maxSteps, std::size_t byteBudget)
    : maxSteps_(maxSteps), byteBudget_(byteBudget) {
    if (maxSteps == 0) {
        throw std::invalid_argument("an undo history holds at least one step");
    }
}

void UndoHistory::push(UndoStep step) {
    if (step.empty()) {
        return;
    }
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(cursor_), steps_.end());
    steps_.push_back(std::move(step));
    cursor_ = steps_.size();
    recount();
    trim(cursor_ - 1);
}

CellRange UndoHistory::undo(CellGrid& grid) {
    if (!canUndo()) {
        return {};
    }
    UndoStep& step = steps_[--cursor_];
    step.apply(grid);
    const CellRange area = step.area();
    // Applying a step swaps its texts with the grid's, so its size may have changed.
    recount();
    trim(cursor_);
    return area;
}

CellRange UndoHistory::redo(CellGrid& grid) {
    if (!canRedo()) {
        return {};
    }
    UndoStep& step = steps_[cursor_++];
    step.apply(grid);
    const CellRange area = step.area();
    recount();
    trim(cursor_ - 1);
    return area;
}

void UndoHistory::recount() {
    bytes_ = 0;
    for (const UndoStep& step : steps_) {
        bytes_ += step.bytes();
    }
}

void UndoHistory::trim(std::size_t keep) {
    // Oldest first; the kept step is the one the user last pushed, undid or
    // redid, whatever its size.
    while (steps_.size() > 1 && (steps_.size() > maxSteps_ || bytes_ > byteBudget_)) {
        // Dropping the front shifts every index down, so both `keep` and the cursor follow; the
        // cursor is at least 1 here. With `keep` at 0 the front is the protected step, and what
        // goes is the redo farthest away.
        if (keep > 0) {
            bytes_ -= steps_.front().bytes();
            steps_.pop_front();
            --keep;
            --cursor_;
        } else {
            bytes_ -= steps_.back().bytes();
            steps_.pop_back();
        }
    }
}

}  // namespace marks
