// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/DistrictAverages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "arithmetic/FloatArithmetic.h"
#include "platform/Cp1251Literal.h"
#include "platform/DecimalSeparator.h"
#include "statistics/NumberText.h"

namespace marks {

namespace {

constexpr Cp1251Literal kNoStudentAverages{
    u8"Сначала вы должны рассчитать средний балл каждого студента."};
constexpr Cp1251Literal kTooManyDistricts{
    u8"Слишком много районов: в таблице помещается не больше 101 района. Каждая строка с пустым "
    u8"средним баллом завершает район, уберите лишние пустые строки."};
constexpr Cp1251Literal kTownHeading{u8"Город"};
constexpr Cp1251Literal kAverageHeading{u8"Средний балл по районам"};

// A district's average keeps only this much of its text.
constexpr std::size_t kStoredAverageLength = 3;

// Stores every closed run of rows into consecutive slots. Returns false,
// leaving slots part-filled, when a run that would store a name or an
// average needs a slot past the last one.
bool groupDistricts(const StudentTable& students, char separator, DistrictSlots& slots) {
    double sum = 0.0;
    std::int32_t count = 0;
    int slot = DistrictSlots::kFirstSlot;
    for (int row = StudentTable::kFirstStudentRow; row <= StudentTable::kLastStudentRow; ++row) {
        const std::string& average = students.GetCell(StudentTable::kAverageColumn, row);
        if (!average.empty()) {
            sum = addToSum(sum, TextToNumber(average, separator));
            ++count;
            continue;
        }
        const std::string& town = students.GetCell(StudentTable::kTownColumn, row - 1);
        const bool storesName = !town.empty();
        const bool storesAverage = sum != 0.0;
        if (storesName || storesAverage) {
            // The trailing empty rows of a table store nothing, however many.
            if (slot > DistrictSlots::kLastSlot) {
                return false;
            }
            if (storesName) {
                slots.setName(slot, town);
            }
            if (storesAverage) {
                const std::string cut =
                    CutText(NumberToText(divide(sum, count), separator), kStoredAverageLength);
                slots.setAverage(slot, roundToDouble(TextToNumber(cut, separator)));
            }
        }
        ++slot;
        sum = 0.0;
        count = 0;
    }
    return true;
}

struct RankedDistrict {
    std::string town;
    std::string average;
};

// Takes the named districts with an average above 0.0 out of their slots,
// highest average first, equal averages in slot order.
std::vector<RankedDistrict> rankDistricts(DistrictSlots& slots, char separator) {
    std::vector<int> order;
    for (int slot = DistrictSlots::kFirstSlot; slot <= DistrictSlots::kLastSlot; ++slot) {
        if (!slots.name(slot).empty() && slots.average(slot) > 0.0) {
            order.push_back(slot);
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [&slots](int a, int b) { return slots.average(a) > slots.average(b); });
    std::vector<RankedDistrict> ranked;
    ranked.reserve(order.size());
    for (const int slot : order) {
        ranked.push_back({slots.name(slot), NumberToText(slots.average(slot), separator)});
        slots.empty(slot);
    }
    return ranked;
}

}  // namespace

void CalcDistrictAverages(const StudentTable& students, DistrictSlots& slots,
                          DistrictTable& districts, DistrictPresenter& presenter) {
    if (students.GetCell(StudentTable::kAverageColumn, StudentTable::kFirstStudentRow).empty()) {
        presenter.showMessage(kNoStudentAverages);
        return;
    }

    // The run works on fresh slots and publishes them only once it has
    // completed, so a refused or failed run leaves every slot and cell as
    // it was. Nothing carries over from an earlier run.
    const char separator = DecimalSeparator::current();
    DistrictSlots grouped;
    if (!groupDistricts(students, separator, grouped)) {
        presenter.showMessage(kTooManyDistricts);
        return;
    }
    const std::vector<RankedDistrict> ranked = rankDistricts(grouped, separator);
    slots = std::move(grouped);

    // At most 101 districts can be ranked; the last of 101 lands in the
    // hidden row past the visible ones.
    int row = DistrictTable::kFirstDistrictRow;
    for (const RankedDistrict& district : ranked) {
        districts.SetCell(DistrictTable::kTownColumn, row, district.town);
        districts.SetCell(DistrictTable::kAverageColumn, row, district.average);
        ++row;
    }
    // Rows left from an earlier run would show districts that no longer exist.
    for (; row <= DistrictTable::kLastDistrictRow; ++row) {
        districts.SetCell(DistrictTable::kTownColumn, row, std::string());
        districts.SetCell(DistrictTable::kAverageColumn, row, std::string());
    }
    districts.SetCell(DistrictTable::kTownColumn, 0, kTownHeading.str());
    districts.SetCell(DistrictTable::kAverageColumn, 0, kAverageHeading.str());

    presenter.showDistrictWindow();
}

}  // namespace marks
