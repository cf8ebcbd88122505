#pragma once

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
    // Each cell at most once.
    void add(int column, int row, std::string otherText);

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

    static std::size_t bytesOf(const Entry& entry) noexcept;

    std::vector<Entry> entries_;
    std::size_t bytes_ = 0;
    CellRange area_;
};

}  // namespace marks
