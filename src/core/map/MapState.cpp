// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/MapState.h"

namespace marks {

MapState::MapState() {
    for (std::size_t index = 0; index < towns_.size(); ++index) {
        towns_[index] = initialLook(index);
    }
}

TownView MapState::initialLook(std::size_t index) const {
    const Position corner = home(index);
    return {"0", {corner.left, corner.top, kInitialSize, kInitialSize}, kClWhite};
}

Position MapState::home(std::size_t index) const {
    const Town& town = TownTable::town(index);
    return closedOnce_ ? town.rest : town.layout;
}

}  // namespace marks
