// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExtendedPathWorkload.h"

#include "SchoolTable.h"

#include <array>
#include <random>
#include <string>
#include <string_view>

#include "arithmetic/FloatArithmetic.h"
#include "map/MarkerMetrics.h"
#include "platform/DecimalSeparator.h"
#include "records/StudentTable.h"
#include "statistics/DistrictAverages.h"
#include "statistics/DistrictPresenter.h"
#include "statistics/DistrictSlots.h"
#include "statistics/DistrictTable.h"
#include "statistics/NumberText.h"
#include "statistics/StudentAverages.h"

namespace marks::workload {
namespace {

using bench::SilentPresenter;

// A town of its own for each district, so that every one is ranked.
StudentTable fullTable() {
    // Integer division gives each run of kDistrictSize + 1 consecutive row numbers the same town
    // name.
    return bench::schoolTable(
        [](int row) { return "Town " + std::to_string(row / (bench::kDistrictSize + 1)); });
}

}  // namespace

std::uint64_t statistics() {
    // The table is filled on the first call only and kept, while the slots and districts start
    // fresh each time, so later calls repeat just the calculation.
    static StudentTable table = fullTable();
    DecimalSeparator::set(',');
    DistrictSlots slots;
    DistrictTable districts;
    SilentPresenter presenter;
    CalcStudentAverages(table);
    CalcDistrictAverages(table, slots, districts, presenter);
    std::uint64_t checksum = 0;
    for (int row = 1; row <= 100; ++row) {
        // The checksum depends on the order of the characters as well as their values. The cast to
        // unsigned char keeps bytes above 127 from being sign-extended.
        for (const char c : districts.GetCell(DistrictTable::kAverageColumn, row)) {
            checksum = checksum * 31 + static_cast<unsigned char>(c);
        }
    }
    return checksum;
}

std::uint64_t markerMetrics() {
    std::uint64_t checksum = 0;
    for (int tenths = 0; tenths <= 50; ++tenths) {
        // Counting in whole tenths lets no rounding error build up: 37 gives the extended quotient
        // 37 / 10, then the double nearest to 3.7.
        const MarkerLook look = MarkerMetrics(roundToDouble(divide(tenths, 10)));
        checksum = checksum * 31 + static_cast<std::uint64_t>(look.size) * 1000 +
                   static_cast<std::uint64_t>(look.colour);
    }
    return checksum;
}

}  // namespace marks::workload
