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

// Rows 1 to 2 of a 3 × 4 grid, with one text put where the table says.
TEST(CellGrid, RowsHoldTextOnlyForATextInsideThem) {
    struct Case {
        int column;
        int row;
        bool held;
    };
    for (const Case& each : {Case{0, 1, true}, Case{2, 2, true}, Case{1, 1, true},
                             Case{2, 0, false}, Case{0, 3, false}}) {
        CellGrid grid(3, 4);
        EXPECT_FALSE(grid.rowsHoldText(1, 2));
        grid.setCell(each.column, each.row, "x");
        EXPECT_EQ(grid.rowsHoldText(1, 2), each.held) << each.column << ", " << each.row;
        // An empty run of rows holds nothing.
        EXPECT_FALSE(grid.rowsHoldText(2, 1));
    }
    CellGrid grid(3, 4);
    grid.setCell(1, 3, "x");
    EXPECT_TRUE(grid.rowsHoldText(0, 3));
    EXPECT_TRUE(grid.rowsHoldText(3, 3));
    EXPECT_THROW(grid.rowsHoldText(1, 4), std::out_of_range);
    EXPECT_THROW(grid.rowsHoldText(-1, 2), std::out_of_range);
}

TEST(CellGrid, RefusesAddressesOutsideTheGrid) {
    CellGrid grid(3, 4);
    EXPECT_THROW(grid.cell(3, 0), std::out_of_range);
    EXPECT_THROW(grid.cell(0, 4), std::out_of_range);
    EXPECT_THROW(grid.setCell(-1, 0, "x"), std::out_of_range);
}

}  // namespace
}  // namespace marks
