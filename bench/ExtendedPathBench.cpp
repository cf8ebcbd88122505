// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics and the marker metrics with the software extended format,
// against the same code on the x87 unit in the same run; the ratios are
// printed at the end.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ExtendedPathWorkload.h"
#include "RatioReporter.h"

// The same workload built with the software path (see ExtendedPathWorkload.h).
namespace marks_soft::workload {
std::uint64_t statistics();
std::uint64_t markerMetrics();
}  // namespace marks_soft::workload

namespace {

// Both paths must have computed the same thing, or the ratio means nothing.
void requireSameResults() {
    if (marks::workload::statistics() != marks_soft::workload::statistics() ||
        marks::workload::markerMetrics() != marks_soft::workload::markerMetrics()) {
        std::abort();
    }
}

void BM_StatisticsUnit(benchmark::State& state) {
    requireSameResults();
    for (auto _ : state) {
        benchmark::DoNotOptimize(marks::workload::statistics());
    }
}
BENCHMARK(BM_StatisticsUnit);

void BM_StatisticsSoftware(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(marks_soft::workload::statistics());
    }
}
BENCHMARK(BM_StatisticsSoftware);

void BM_MarkerMetricsUnit(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(marks::workload::markerMetrics());
    }
}
BENCHMARK(BM_MarkerMetricsUnit);

void BM_MarkerMetricsSoftware(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(marks_soft::workload::markerMetrics());
    }
}
BENCHMARK(BM_MarkerMetricsSoftware);

}  // namespace

namespace marks::bench {

std::vector<RatioReporter::Pair> benchmarkRatios() {
    return {
        {{"statistics, software path", "BM_StatisticsSoftware"}, {"x87 unit", "BM_StatisticsUnit"}},
        {{"marker metrics, software path", "BM_MarkerMetricsSoftware"},
         {"x87 unit", "BM_MarkerMetricsUnit"}},
    };
}

}  // namespace marks::bench
