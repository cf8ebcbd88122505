// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "map/TColor.h"
#include "map/TownTable.h"

namespace marks {

// A marker's bounds in the map window's client pixels. Width and height may
// be zero or negative, and the corner may lie outside the picture.
struct MarkerRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t width;
    std::int32_t height;

    friend constexpr bool operator==(const MarkerRect&, const MarkerRect&) = default;
};

// What the map shows for one town.
struct TownView {
    std::string valueText;  // a cell text, shown as it is
    MarkerRect marker;
    TColor colour;

    friend bool operator==(const TownView&, const TownView&) = default;
};

// The map's changing state for the whole run, one entry per town of the
// town table, in its order.
class MapState {
  public:
    static constexpr std::int32_t kInitialSize = 5;

    MapState();

    const TownView& town(std::size_t index) const { return towns_.at(index); }
    TownView& town(std::size_t index) { return towns_.at(index); }

    // The look every town has before a showing applies the districts: "0",
    // white, 5 x 5 with its corner at home.
    TownView initialLook(std::size_t index) const;
    // The corner a marker is placed from: the layout position until the map
    // window has first been closed, the rest position after.
    Position home(std::size_t index) const;

    bool closedOnce() const noexcept { return closedOnce_; }
    void noteClosed() noexcept { closedOnce_ = true; }

  private:
    std::array<TownView, TownTable::kSize> towns_;
    bool closedOnce_ = false;
};

}  // namespace marks
