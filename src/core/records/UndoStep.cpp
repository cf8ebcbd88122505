#include "records/UndoStep.h"

#include <algorithm>

namespace marks {

std::size_t UndoStep::bytesOf(const Entry& entry) noexcept {
    // Short texts live inside the string object itself.
    static const std::size_t inPlace = std::string().capacity();
    const std::size_t capacity = entry.text.capacity();
    return sizeof(Entry) + (capacity > inPlace ? capacity + 1 : 0);
}

void UndoStep::add(int column, int row, std::string otherText) {
    if (entries_.empty()) {
        area_ = CellRange::cell(column, row);
    } else {
        area_ = {std::min(area_.left, column), std::min(area_.top, row),
                 std::max(area_.right, column), std::max(area_.bottom, row)};
    }
    entries_.push_back({column, row, std::move(otherText)});
    bytes_ += bytesOf(entries_.back());
}

void UndoStep::apply(CellGrid& grid) {
    bytes_ = 0;
    for (Entry& entry : entries_) {
        entry.text = grid.exchange(entry.column, entry.row, std::move(entry.text));
        bytes_ += bytesOf(entry);
    }
}

}  // namespace marks
