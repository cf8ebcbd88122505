// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <random>
#include <string>
#include <string_view>

#include "records/StudentTable.h"
#include "statistics/DistrictPresenter.h"

// Header-only: the arithmetic-path benchmark compiles it once more inside the
// core's renamed namespace.
namespace marks::bench {

inline constexpr int kDistrictSize = 30;

class SilentPresenter : public DistrictPresenter {
  public:
    void showMessage(std::string_view) override {}
    void showDistrictWindow() override {}
};

// Every row holds six marks, drawn as a school's would be. Districts of 30
// students are followed by a row whose marks cancel out, so its average
// stays empty and closes the district. Each row's town is `town(row)`.
template <typename TownOfRow>
StudentTable schoolTable(TownOfRow town) {
    constexpr std::array<const char*, 10> kMarks{"2", "3", "3", "4",   "4",
                                                 "4", "5", "5", "4,5", "3,5"};
    constexpr std::array<const char*, 6> kClosingRow{"1", "-1", "2", "-2", "3", "-3"};
    std::mt19937 random(1);
    StudentTable table;
    table.SetHeadings();
    for (int row = StudentTable::kFirstStudentRow; row <= StudentTable::kLastStudentRow; ++row) {
        const bool closesDistrict = row % (kDistrictSize + 1) == 0;
        table.SetCell(StudentTable::kTownColumn, row, town(row));
        table.SetCell(StudentTable::kNameColumn, row, "Student " + std::to_string(row));
        for (int i = 0; i < 6; ++i) {
            table.SetCell(StudentTable::kFirstMarkColumn + i, row,
                          closesDistrict ? kClosingRow[i] : kMarks[random() % kMarks.size()]);
        }
    }
    return table;
}

}  // namespace marks::bench
