#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/CellGrid.h"
#include "records/CellRange.h"

namespace marks {

// One change to a grid, kept as the cells it changed and nothing else: each
// with the text it holds on the other side of the change. Applying the step
// swaps those texts with the grid's, so the same step undoes and then redoes.
class UndoStep {
  public:
    // Room for `cells` more cells, when the caller knows how many come.
    void reserve(std::size_t cells) { entries_.reserve(entries_.size() + cells); }
    void shrinkToFit() { entries_.shrink_to_fit(); }
    // Each cell at most once.
    void add(int column, int row, std::string otherText) {
        if (entries_.empty()) {
            area_ = CellRange::cell(column, row);
        } else {
            area_ = {std::min(area_.left, column), std::min(area_.top, row),
                     std::max(area_.right, column), std::max(area_.bottom, row)};
        }
        entries_.push_back({column, row, std::move(otherText)});
        bytes_ += bytesOf(entries_.back());
    }

    void apply(CellGrid& grid);

    bool empty() const noexcept { return entries_.empty(); }
    std::size_t cellCount() const noexcept { return entries_.size(); }
    // The memory the step holds, its texts included.
    std::size_t bytes() const noexcept { return bytes_; }
    // The smallest rectangle around the changed cells.
    const CellRange& area() const noexcept { return area_; }

  private:
    struct Entry {
        int column;
        int row;
        std::string text;
    };

    static std::size_t bytesOf(const Entry& entry) noexcept {
        const std::size_t capacity = entry.text.capacity();
        return sizeof(Entry) + (capacity > kInPlace ? capacity + 1 : 0);
    }

    // The C++ library keeps texts this short inside the string object.
    static constexpr std::size_t kInPlace = 15;

    std::vector<Entry> entries_;
    std::size_t bytes_ = 0;
    CellRange area_;
};

}  // namespace marks
