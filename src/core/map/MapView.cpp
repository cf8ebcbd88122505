// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/MapView.h"

#include <cstdint>
#include <optional>

#include "arithmetic/FloatArithmetic.h"
#include "map/MarkerMetrics.h"
#include "map/TownTable.h"
#include "statistics/NumberText.h"

namespace marks {
namespace {

void applyDistrict(MapState& state, std::size_t index, const std::string& averageText) {
    TownView& view = state.town(index);
    // The text goes up first, even if it then turns out not to be a number.
    view.valueText = averageText;
    const double average = roundToDouble(TextToNumber(averageText));
    const MarkerLook look = MarkerMetrics(average);
    const auto offset = static_cast<std::int32_t>(TruncateToInteger(Extended(look.half)));
    const Position home = state.home(index);
    view.marker = {home.left - offset, home.top - offset, look.size, look.size};
    view.colour = look.colour;
}

}  // namespace

void ShowMap(const DistrictTable& districts, MapState& state, MapWindow& window) {
    for (std::size_t index = 0; index < TownTable::kSize; ++index) {
        state.town(index) = state.initialLook(index);
    }
    for (int row = DistrictTable::kFirstDistrictRow; row <= DistrictTable::kLastDistrictRow;
         ++row) {
        const std::optional<std::size_t> town =
            TownTable::find(districts.GetCell(DistrictTable::kTownColumn, row));
        if (town) {
            applyDistrict(state, *town, districts.GetCell(DistrictTable::kAverageColumn, row));
        }
    }
    window.showModal();
}

void ResetMarkers(MapState& state) {
    for (std::size_t index = 0; index < TownTable::kSize; ++index) {
        const Position rest = TownTable::town(index).rest;
        MarkerRect& marker = state.town(index).marker;
        marker.left = rest.left;
        marker.top = rest.top;
    }
    state.noteClosed();
}

}  // namespace marks
