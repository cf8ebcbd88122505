// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "records/CellGrid.h"

namespace marks {

// What the editor of a town column offers as the user types: the map's
// towns first, spelled as the map matches them, then every other text the
// column holds, in the order of the rows that first hold it. Each text comes
// once; texts that differ in a single byte are different towns, as they are
// to the map.
class TownChoices {
  public:
    // From rows `first` to `last` of `column`; empty cells offer nothing.
    static std::vector<std::string> offered(const CellGrid& grid, int column, int first, int last);
};

}  // namespace marks
