// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/TownChoices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/TownTable.h"
#include "records/CellGrid.h"

namespace marks {
namespace {

// In bytes, as the town table has them.
const std::vector<std::string> kMapTowns = {
    "\xCD\xEE\xE2\xEE\xEA\xF3\xE7\xED\xE5\xF6\xEA",      // Новокузнецк
    "\xCC\xE5\xE6\xE4\xF3\xF0\xE5\xF7\xE5\xED\xF1\xEA",  // Междуреченск
    "\xCE\xF1\xE8\xED\xE8\xEA\xE8",                      // Осиники
    "\xCF\xF0\xEE\xEA\xEE\xEF\xFC\xE5\xE2\xF1\xEA",      // Прокопьевск
    "\xCA\xE8\xF1\xE5\xEB\xB8\xE2\xF1\xEA",              // Киселёвск
    "\xCA\xE0\xEB\xF2\xE0\xED",                          // Калтан
    "\xCC\xE0\xEB\xE8\xED\xEE\xE2\xEA\xE0",              // Малиновка
};
const std::string kOsinnikiTwoN = "\xCE\xF1\xE8\xED\xED\xE8\xEA\xE8";
const std::string kKiselevskWithYe = "\xCA\xE8\xF1\xE5\xEB\xE5\xE2\xF1\xEA";
const std::string kMezhdurechenskSpace = kMapTowns[1] + " ";

std::vector<std::string> withMapTowns(const std::vector<std::string>& others) {
    std::vector<std::string> all = kMapTowns;
    all.insert(all.end(), others.begin(), others.end());
    return all;
}

TEST(TownChoices, AnEmptyColumnOffersTheMapsTownsInTheTablesOrder) {
    const CellGrid grid(2, 10);
    EXPECT_EQ(TownChoices::offered(grid, 0, 1, 9), kMapTowns);
    ASSERT_EQ(kMapTowns.size(), TownTable::kSize);
}

TEST(TownChoices, TheColumnsOwnTextsFollowOnceEachInTheOrderOfTheirFirstRow) {
    CellGrid grid(2, 12);
    grid.setCell(0, 1, kOsinnikiTwoN);
    grid.setCell(0, 2, kOsinnikiTwoN);
    grid.setCell(0, 4, kMapTowns[5]);  // already offered as the map's
    grid.setCell(0, 5, kMezhdurechenskSpace);
    grid.setCell(0, 6, kKiselevskWithYe);
    grid.setCell(0, 7, kOsinnikiTwoN);
    grid.setCell(0, 8, "x");
    grid.setCell(0, 9, "X");
    EXPECT_EQ(TownChoices::offered(grid, 0, 1, 11),
              withMapTowns({kOsinnikiTwoN, kMezhdurechenskSpace, kKiselevskWithYe, "x", "X"}));
}

TEST(TownChoices, OnlyTheGivenRowsOfTheGivenColumnAreAsked) {
    CellGrid grid(2, 6);
    grid.setCell(0, 0, "heading");
    grid.setCell(0, 1, "first");
    grid.setCell(0, 4, "last");
    grid.setCell(0, 5, "after");
    grid.setCell(1, 2, "other column");
    EXPECT_EQ(TownChoices::offered(grid, 0, 1, 4), withMapTowns({"first", "last"}));
    EXPECT_EQ(TownChoices::offered(grid, 1, 0, 5), withMapTowns({"other column"}));
}

}  // namespace
}  // namespace marks
