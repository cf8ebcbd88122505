// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "records/CellGrid.h"
#include "records/CellRange.h"

namespace marks {

// One change to a grid, kept as the cells it changed and nothing else: each
// with the text it holds on the other side of the change. Applying the step
// swaps those texts with the grid's, so the same step undoes and then redoes.
// Cells come one by one, or as a whole rectangle when most of it changed.
class UndoStep {
  public:
    // Room for `cells` more cells, when the caller knows how many come.
    void reserve(std::size_t cells) { entries_.reserve(entries_.size() + cells); }
    // Each cell at most once.
    void add(int column, int row, std::string otherText) {
        if (empty()) {
            area_ = CellRange::cell(column, row);
        } else {
            area_ = {std::min(area_.left, column), std::min(area_.top, row),
                     std::max(area_.right, column), std::max(area_.bottom, row)};
        }
        entries_.push_back({column, row, std::move(otherText)});
        bytes_ += bytesOf(entries_.back());
    }

    // Writes `texts` into the cells of `range`, row by row, each where it
    // differs from the cell's text, and keeps the texts it replaced. Once
    // per step, before any add(); one pass, with no allocation per cell.
    void writeRange(CellGrid& grid, const CellRange& range, std::vector<std::string> texts);

    void apply(CellGrid& grid);

    bool empty() const noexcept { return cellCount() == 0; }
    std::size_t cellCount() const noexcept { return entries_.size() + rangeChanges_; }
    // The memory the step holds, its texts included.
    std::size_t bytes() const noexcept { return bytes_ + rangeBytes_; }
    // The smallest rectangle around the changed cells.
    const CellRange& area() const noexcept { return area_; }

  private:
    struct Entry {
        int column;
        int row;
        std::string text;
    };

    static std::size_t bytesOf(const Entry& entry) noexcept {
        return sizeof(Entry) + heapBytes(entry.text);
    }

    // The C++ library keeps texts this short inside the string object.
    static constexpr std::size_t kInPlace = 15;

    static std::size_t heapBytes(const std::string& text) noexcept {
        return text.capacity() > kInPlace ? text.capacity() + 1 : 0;
    }
    void recountRange() noexcept;

    std::vector<Entry> entries_;
    CellRange range_;
    std::vector<std::string> rangeTexts_;
    std::vector<unsigned char> rangeChanged_;
    std::size_t rangeChanges_ = 0;
    std::size_t rangeBytes_ = 0;
    std::size_t bytes_ = 0;
    CellRange area_;
};

}  // namespace marks
