// SPDX-License-Identifier: GPL-3.0-or-later
// Both averaging operations on a full table, against the floor of reading
// its mark texts alone in the same process; the ratios are printed at the end.

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "RatioReporter.h"
#include "SchoolTable.h"
#include "platform/Cp1251Literal.h"
#include "platform/DecimalSeparator.h"
#include "records/StudentTable.h"
#include "statistics/DistrictAverages.h"
#include "statistics/DistrictPresenter.h"
#include "statistics/DistrictSlots.h"
#include "statistics/DistrictTable.h"
#include "statistics/NumberText.h"
#include "statistics/StudentAverages.h"

namespace marks {
namespace {

constexpr Cp1251Literal kTown{u8"Калтан"};
using bench::SilentPresenter;

StudentTable fullTable() {
    return bench::schoolTable([](int) { return kTown.str(); });
}

std::vector<std::string> markTexts(const StudentTable& table) {
    std::vector<std::string> texts;
    for (int row = StudentTable::kFirstStudentRow; row <= StudentTable::kLastStudentRow; ++row) {
        for (int column = StudentTable::kFirstMarkColumn; column <= StudentTable::kLastMarkColumn;
             ++column) {
            texts.push_back(table.GetCell(column, row));
        }
    }
    return texts;
}

void BM_ReadMarkTextsFloor(benchmark::State& state) {
    DecimalSeparator::set(',');
    const std::vector<std::string> texts = markTexts(fullTable());
    for (auto _ : state) {
        for (const std::string& text : texts) {
            benchmark::DoNotOptimize(TextToNumber(text));
        }
    }
    state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_ReadMarkTextsFloor);

void BM_StudentAndDistrictAverages(benchmark::State& state) {
    DecimalSeparator::set(',');
    StudentTable table = fullTable();
    DistrictSlots slots;
    DistrictTable districts;
    SilentPresenter presenter;
    for (auto _ : state) {
        CalcStudentAverages(table);
        CalcDistrictAverages(table, slots, districts, presenter);
    }
    benchmark::DoNotOptimize(districts.GetCell(DistrictTable::kAverageColumn, 1));
}
BENCHMARK(BM_StudentAndDistrictAverages);

void BM_StudentAverages(benchmark::State& state) {
    DecimalSeparator::set(',');
    StudentTable table = fullTable();
    for (auto _ : state) {
        CalcStudentAverages(table);
    }
    benchmark::DoNotOptimize(table.GetCell(StudentTable::kAverageColumn, 1));
}
BENCHMARK(BM_StudentAverages);

void BM_DistrictAverages(benchmark::State& state) {
    DecimalSeparator::set(',');
    StudentTable table = fullTable();
    CalcStudentAverages(table);
    DistrictSlots slots;
    DistrictTable districts;
    SilentPresenter presenter;
    for (auto _ : state) {
        CalcDistrictAverages(table, slots, districts, presenter);
    }
    benchmark::DoNotOptimize(districts.GetCell(DistrictTable::kAverageColumn, 1));
}
BENCHMARK(BM_DistrictAverages);

}  // namespace

namespace bench {

std::vector<RatioReporter::Pair> benchmarkRatios() {
    const RatioReporter::Side floor{"reading the mark texts", "BM_ReadMarkTextsFloor"};
    return {
        {{"StudentAndDistrictAverages", "BM_StudentAndDistrictAverages"}, floor},
        {{"StudentAverages", "BM_StudentAverages"}, floor},
        {{"DistrictAverages", "BM_DistrictAverages"}, floor},
    };
}

}  // namespace bench
}  // namespace marks
