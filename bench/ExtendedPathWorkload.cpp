#include "ExtendedPathWorkload.h"

#include <array>
#include <random>
#include <string>
#include <string_view>

#include "map/MarkerMetrics.h"
#include "platform/FloatArithmetic.h"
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

constexpr int kDistrictSize = 30;

class SilentPresenter : public DistrictPresenter {
  public:
    void showMessage(std::string_view) override {}
    void showDistrictWindow() override {}
};

// Six marks a row, drawn as a school's would be; every 31st row's marks
// cancel out and close a district.
StudentTable fullTable() {
    constexpr std::array<const char*, 10> kMarks{"2", "3", "3", "4",   "4",
                                                 "4", "5", "5", "4,5", "3,5"};
    constexpr std::array<const char*, 6> kClosingRow{"1", "-1", "2", "-2", "3", "-3"};
    std::mt19937 random(1);
    StudentTable table;
    table.SetHeadings();
    for (int row = StudentTable::kFirstStudentRow; row <= StudentTable::kLastStudentRow; ++row) {
        const bool closesDistrict = row % (kDistrictSize + 1) == 0;
        table.SetCell(StudentTable::kTownColumn, row, "Town " + std::to_string(row / 31));
        table.SetCell(StudentTable::kNameColumn, row, "Student " + std::to_string(row));
        for (int i = 0; i < 6; ++i) {
            table.SetCell(StudentTable::kFirstMarkColumn + i, row,
                          closesDistrict ? kClosingRow[i] : kMarks[random() % kMarks.size()]);
        }
    }
    return table;
}

}  // namespace

std::uint64_t statistics() {
    static StudentTable table = fullTable();
    DecimalSeparator::set(',');
    DistrictSlots slots;
    DistrictTable districts;
    SilentPresenter presenter;
    CalcStudentAverages(table);
    CalcDistrictAverages(table, slots, districts, presenter);
    std::uint64_t checksum = 0;
    for (int row = 1; row <= 100; ++row) {
        for (const char c : districts.GetCell(DistrictTable::kAverageColumn, row)) {
            checksum = checksum * 31 + static_cast<unsigned char>(c);
        }
    }
    return checksum;
}

std::uint64_t markerMetrics() {
    std::uint64_t checksum = 0;
    for (int tenths = 0; tenths <= 50; ++tenths) {
        const MarkerLook look = MarkerMetrics(roundToDouble(divide(tenths, 10)));
        checksum = checksum * 31 + static_cast<std::uint64_t>(look.size) * 1000 +
                   static_cast<std::uint64_t>(look.colour);
    }
    return checksum;
}

}  // namespace marks::workload
