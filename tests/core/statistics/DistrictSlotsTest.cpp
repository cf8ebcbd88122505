// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/DistrictSlots.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace marks {
namespace {

// Checks that slots run from 1 to 101, with the indexes just outside throwing, and that emptying a
// slot clears its name and average together.
TEST(DistrictSlots, AreNumberedOneTo101) {
    DistrictSlots slots;
    slots.setName(1, "first");
    slots.setAverage(101, 4.5);
    EXPECT_EQ(slots.name(1), "first");
    EXPECT_EQ(slots.average(101), 4.5);
    EXPECT_THROW(slots.name(0), std::out_of_range);
    EXPECT_THROW(slots.setAverage(102, 1.0), std::out_of_range);
}

TEST(DistrictSlots, EmptyingTakesNameAndAverage) {
    DistrictSlots slots;
    for (const int slot : {1, 50, 101}) {
        slots.setName(slot, "town");
        slots.setAverage(slot, -2.0);
    }
    // Slot 1 must keep its name here; after the other two are emptied as well, nothing
    // distinguishes the object from a new one.
    slots.empty(50);
    EXPECT_EQ(slots.name(50), "");
    EXPECT_EQ(slots.average(50), 0.0);
    EXPECT_EQ(slots.name(1), "town");
    slots.empty(1);
    slots.empty(101);
    EXPECT_EQ(slots, DistrictSlots{});
}

}  // namespace
}  // namespace marks
