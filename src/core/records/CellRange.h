// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>

namespace marks {

// A rectangle of cells, column first like every cell address; both edges
// are included. It is empty when right < left or bottom < top.
struct CellRange {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    static constexpr CellRange cell(int column, int row) { return {column, row, column, row}; }

    constexpr int width() const { return right < left ? 0 : right - left + 1; }
    constexpr int height() const { return bottom < top ? 0 : bottom - top + 1; }
    constexpr bool empty() const { return width() == 0 || height() == 0; }
    constexpr bool contains(int column, int row) const {
        return column >= left && column <= right && row >= top && row <= bottom;
    }
    // The part that lies inside `other`.
    constexpr CellRange within(const CellRange& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }

    friend constexpr bool operator==(const CellRange&, const CellRange&) = default;
};

}  // namespace marks
