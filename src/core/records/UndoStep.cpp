#include "records/UndoStep.h"

#include <algorithm>

namespace marks {

void UndoStep::apply(CellGrid& grid) {
    bytes_ = 0;
    for (Entry& entry : entries_) {
        entry.text = grid.exchange(entry.column, entry.row, std::move(entry.text));
        bytes_ += bytesOf(entry);
    }
}

}  // namespace marks
