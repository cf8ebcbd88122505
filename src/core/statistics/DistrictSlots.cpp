// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/DistrictSlots.h"

#include <stdexcept>

namespace marks {

std::size_t DistrictSlots::index(int slot) {
    if (slot < kFirstSlot || slot > kLastSlot) {
        throw std::out_of_range("district slot outside 1 to 101");
    }
    return static_cast<std::size_t>(slot - kFirstSlot);
}

void DistrictSlots::empty(int slot) {
    const std::size_t at = index(slot);
    names_[at].clear();
    averages_[at] = 0.0;
}

}  // namespace marks
