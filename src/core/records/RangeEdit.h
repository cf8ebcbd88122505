// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/CellBlock.h"
#include "records/CellGrid.h"
#include "records/CellRange.h"
#include "records/UndoStep.h"

namespace marks {

// The grid commands that write a range of cells: paste and clear. Each
// writes only inside the grid's writable range and hands back, as an undo
// step, the cells it changed.
class RangeEdit {
  public:
    struct Placement {
        // The cells the block is written to.
        CellRange target;
        // The block is repeated over the selection.
        bool tiled = false;
        // Rows and columns of the block that fall outside the writable range.
        int rowsLeftOut = 0;
        int columnsLeftOut = 0;
    };

    struct PasteResult {
        Placement placement;
        UndoStep step;
    };

    // Where a block goes: repeated over a selection larger than the block
    // that holds it a whole number of times across and down (one value into
    // a larger selection fills it), else from the selection's top-left cell
    // on, cut off at the edges of `writable`. The selection is first cut to
    // `writable`; std::invalid_argument when nothing of it is left, or when
    // the block is empty.
    static Placement place(int blockColumns, int blockRows, const CellRange& selection,
                           const CellRange& writable);

    static PasteResult paste(CellGrid& grid, const CellRange& writable, CellBlock block,
                             const CellRange& selection);

    // Empties the cells of `range` that lie inside `writable`.
    static UndoStep clear(CellGrid& grid, const CellRange& writable, const CellRange& range);
};

}  // namespace marks
