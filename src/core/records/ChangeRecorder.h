// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "records/CellGrid.h"
#include "records/CellRange.h"
#include "records/UndoStep.h"

namespace marks {

// Notes the texts of a range before an operation that may change any of
// them, and afterwards tells which it did change, as an undo step. For
// operations that write the grid on their own, such as a load.
class ChangeRecorder {
  public:
    ChangeRecorder(const CellGrid& grid, const CellRange& range);

    // The cells of the range whose text now differs, each with its earlier
    // text. Once only: the earlier texts move into the step.
    UndoStep takeChanges(const CellGrid& grid);

  private:
    CellRange range_;
    std::vector<std::string> before_;
};

}  // namespace marks
