// SPDX-License-Identifier: GPL-3.0-or-later
#include "RatioReporter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace marks::bench {
namespace {

using Run = benchmark::BenchmarkReporter::Run;

// A repetition of `iterations` iterations, given its times per iteration in seconds.
Run repetition(const char* name, double cpu, double real, benchmark::IterationCount iterations = 10,
               benchmark::TimeUnit unit = benchmark::kMicrosecond) {
    Run run;
    run.run_name.function_name = name;
    run.iterations = iterations;
    run.time_unit = unit;
    run.cpu_accumulated_time = cpu * static_cast<double>(iterations);
    run.real_accumulated_time = real * static_cast<double>(iterations);
    return run;
}

// A benchmark that times its baseline in turn: its manual time is the
// operation's, its CPU time covers both, and the counter holds the baseline's.
Run inTurn(const char* name, double operation, double baseline) {
    Run run = repetition(name, operation + baseline, operation);
    run.run_name.time_type = "manual_time";
    run.counters["baseline"] = benchmark::Counter(baseline);
    return run;
}

Run aggregate(const char* name, double seconds) {
    Run run = repetition(name, seconds, seconds);
    run.run_type = Run::RT_Aggregate;
    run.aggregate_name = "mean";
    return run;
}

Run failed(const char* name, double seconds) {
    Run run = repetition(name, seconds, seconds);
    run.error_occurred = true;
    run.error_message = "failed";
    return run;
}

const RatioReporter::Pair kSeparate{{"op", "BM_Op"}, {"base", "BM_Base"}};
const RatioReporter::Pair kInTurn{{"op", "BM_Both"}, {"base", "BM_Both", "baseline"}};

struct Case {
    const char* name;
    std::vector<Run> runs;
    RatioReporter::Pair pair;
    std::vector<std::string> summary;
};

std::vector<Case> cases() {
    return {
        // Wall time would give 9.00x; the counts of iterations and the units differ.
        {"CpuTimeOfSeparateBenchmarks",
         {repetition("BM_Op", 3e-3, 9e-3, 10, benchmark::kMillisecond),
          repetition("BM_Base", 1e-3, 1e-3, 1000, benchmark::kNanosecond)},
         kSeparate,
         {"op / base: 3.00x"}},
        // The CPU time (both halves) would give 5.00x.
        {"ManualTimeOverCounterOfOneBenchmark",
         {inTurn("BM_Both", 2e-3, 0.5e-3)},
         kInTurn,
         {"op / base: 4.00x"}},
        // Means would give 4.00x.
        {"MediansOfAnOddNumberOfRepetitions",
         {repetition("BM_Op", 1e-3, 1e-3), repetition("BM_Op", 9e-3, 9e-3),
          repetition("BM_Op", 2e-3, 2e-3), repetition("BM_Base", 1e-3, 1e-3),
          repetition("BM_Base", 1e-3, 1e-3), repetition("BM_Base", 1e-3, 1e-3)},
         kSeparate,
         {"op / base: 2.00x"}},
        {"MediansOfAnEvenNumberOfRepetitions",
         {repetition("BM_Op", 1e-3, 1e-3), repetition("BM_Op", 10e-3, 10e-3),
          repetition("BM_Op", 3e-3, 3e-3), repetition("BM_Op", 2e-3, 2e-3),
          repetition("BM_Base", 1e-3, 1e-3), repetition("BM_Base", 1e-3, 1e-3)},
         kSeparate,
         {"op / base: 2.50x"}},
        {"MediansOfInTurnRepetitions",
         {inTurn("BM_Both", 3e-3, 1e-3), inTurn("BM_Both", 30e-3, 1e-3),
          inTurn("BM_Both", 2e-3, 2e-3)},
         kInTurn,
         {"op / base: 3.00x"}},
        {"AggregatesAndFailedRunsLeftOut",
         {repetition("BM_Op", 2e-3, 2e-3), aggregate("BM_Op", 100e-3), failed("BM_Op", 50e-3),
          repetition("BM_Base", 1e-3, 1e-3), aggregate("BM_Base", 100e-3)},
         kSeparate,
         {"op / base: 2.00x"}},
        {"NothingWithoutTheBaseline", {repetition("BM_Op", 2e-3, 2e-3)}, kSeparate, {}},
        {"NothingWhenTheBaselineFailed",
         {repetition("BM_Op", 2e-3, 2e-3), failed("BM_Base", 1e-3)},
         kSeparate,
         {}},
        {"NothingWithoutTheCounter", {repetition("BM_Both", 2e-3, 2e-3)}, kInTurn, {}},
    };
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class RatioReporterTest : public testing::TestWithParam<Case> {};

TEST_P(RatioReporterTest, PrintsTheRatioOfMedians) {
    const Case& c = GetParam();
    std::ostringstream out;
    RatioReporter reporter({c.pair}, RatioReporter::OO_None);
    reporter.SetOutputStream(&out);
    reporter.SetErrorStream(&out);
    reporter.ReportRuns(c.runs);
    reporter.Finalize();

    std::vector<std::string> summary;
    const std::regex ratioLine(R"(.+ / .+: .*x)");
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, ratioLine)) {
            summary.push_back(line);
        }
    }
    EXPECT_EQ(summary, c.summary) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Runs, RatioReporterTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(RatioReporter, PrintsEveryPairInItsOrder) {
    std::ostringstream out;
    RatioReporter reporter({{{"second", "BM_B"}, {"first", "BM_A"}},
                            {{"first", "BM_A"}, {"second", "BM_B"}},
                            {{"third", "BM_C"}, {"first", "BM_A"}}},
                           RatioReporter::OO_None);
    reporter.SetOutputStream(&out);
    reporter.ReportRuns({repetition("BM_A", 4e-3, 4e-3), repetition("BM_B", 1e-3, 1e-3),
                         repetition("BM_C", 6e-3, 6e-3)});
    reporter.Finalize();
    EXPECT_NE(out.str().find("BM_C"), std::string::npos);
    EXPECT_TRUE(
        out.str().ends_with("second / first: 0.25x\n"
                            "first / second: 4.00x\n"
                            "third / first: 1.50x\n"))
        << out.str();
}

}  // namespace
}  // namespace marks::bench
