// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <deque>

#include "records/CellGrid.h"
#include "records/CellRange.h"
#include "records/ChangeRecorder.h"
#include "records/UndoStep.h"

namespace marks {

// The steps that can be undone and redone, newest last. It keeps at most
// `maxSteps` of them, and only as many as fit together in `byteBudget`
// besides the step last pushed, undone or redone, which always stays: the
// oldest are forgotten first, then the farthest redo.
class UndoHistory {
  public:
    static constexpr std::size_t kDefaultMaxSteps = 1000;
    static constexpr std::size_t kDefaultByteBudget = std::size_t{64} << 20;

    explicit UndoHistory(std::size_t maxSteps = kDefaultMaxSteps,
                         std::size_t byteBudget = kDefaultByteBudget);

    // Makes `step` the newest and drops what could be redone. A step that
    // changed nothing is not kept and drops nothing.
    void push(UndoStep step);

    // Runs `operation`, which may change any cell of `range`, and keeps what
    // it changed as one step; also what it changed before it failed.
    template <typename Operation>
    void record(CellGrid& grid, const CellRange& range, Operation&& operation) {
        ChangeRecorder recorder(grid, range);
        try {
            operation();
        } catch (...) {
            push(recorder.takeChanges(grid));
            throw;
        }
        push(recorder.takeChanges(grid));
    }

    bool canUndo() const noexcept { return cursor_ > 0; }
    bool canRedo() const noexcept { return cursor_ < steps_.size(); }
    // Each gives the area that the step changed, empty when there was
    // nothing to undo or redo.
    CellRange undo(CellGrid& grid);
    CellRange redo(CellGrid& grid);

    std::size_t undoCount() const noexcept { return cursor_; }
    std::size_t redoCount() const noexcept { return steps_.size() - cursor_; }
    std::size_t bytes() const noexcept { return bytes_; }

  private:
    // Drops steps over the limits, never the one at `keep`.
    void trim(std::size_t keep);
    void recount();

    std::size_t maxSteps_;
    std::size_t byteBudget_;
    // Steps before the cursor can be undone, the others redone.
    std::deque<UndoStep> steps_;
    std::size_t cursor_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace marks
