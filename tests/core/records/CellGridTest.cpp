// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/CellGrid.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace marks {
namespace {

TEST(CellGrid, KeepsTextsByteForByteAndReportsChanges) {
    CellGrid grid(3, 4);
    EXPECT_EQ(grid.cell(2, 3), "");
    std::vector<std::pair<int, int>> changes;
    grid.setObserver([&](int column, int row) { changes.emplace_back(column, row); });
    const std::string text(" a\0b \xFF ", 7);
    grid.setCell(2, 3, text);
    EXPECT_EQ(grid.cell(2, 3), text);
    grid.setCell(2, 3, "");
    EXPECT_EQ(grid.cell(2, 3), "");
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{2, 3}, {2, 3}}));
}

TEST(CellGrid, ExchangeAndReplaceHandBackTheOldText) {
    CellGrid grid(2, 2);
    std::vector<std::pair<int, int>> changes;
    grid.setObserver([&](int column, int row) { changes.emplace_back(column, row); });
    EXPECT_EQ(grid.exchange(1, 1, "first"), "");
    EXPECT_EQ(grid.exchange(1, 1, "second"), "first");
    std::string text = "second";
    EXPECT_FALSE(grid.replace(1, 1, text));
    EXPECT_EQ(text, "second");
    text = "third";
    EXPECT_TRUE(grid.replace(1, 1, text));
    EXPECT_EQ(text, "second");
    EXPECT_EQ(grid.cell(1, 1), "third");
    // A replace that changes nothing tells nobody.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}, {1, 1}}));
    EXPECT_THROW(grid.replace(2, 0, text), std::out_of_range);
}

TEST(CellGrid, RefusesAddressesOutsideTheGrid) {
    CellGrid grid(3, 4);
    EXPECT_THROW(grid.cell(3, 0), std::out_of_range);
    EXPECT_THROW(grid.cell(0, 4), std::out_of_range);
    EXPECT_THROW(grid.setCell(-1, 0, "x"), std::out_of_range);
}

}  // namespace
}  // namespace marks
