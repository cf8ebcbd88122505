// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/TownChoices.h"

#include "map/TownTable.h"

#include <string_view>
#include <unordered_set>

namespace marks {

std::vector<std::string> TownChoices::offered(const CellGrid& grid, int column, int first,
                                              int last) {
    std::vector<std::string> choices;
    std::unordered_set<std::string_view> seen;
    const auto offer = [&choices, &seen](std::string_view text) {
        if (!text.empty() && seen.insert(text).second) {
            choices.emplace_back(text);
        }
    };
    for (const std::string_view key : TownTable::keys()) {
        offer(key);
    }
    for (int row = first; row <= last; ++row) {
        // The views stay valid: the grid is not changed while choosing.
        offer(grid.cell(column, row));
    }
    return choices;
}

}  // namespace marks
