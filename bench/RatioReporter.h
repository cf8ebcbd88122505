// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace marks::bench {

// Shows the usual table, then one line for each configured pair: the
// operation's median time over its baseline's, both measured in this run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // One side of a ratio. Without a counter it is the benchmark's own time per
    // iteration: its manual time when it sets one, else its CPU time, which
    // other work on the shared machine inflates least. A benchmark that times
    // its baseline in turn with its operation puts the baseline's seconds per
    // iteration into a counter, named here; a pair of counters may hold
    // another measure of both, such as their memory.
    struct Side {
        std::string label;
        std::string benchmark;
        std::string counter{};
    };

    struct Pair {
        Side operation;
        Side baseline;
    };

    RatioReporter(std::vector<Pair> pairs, OutputOptions options);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

  private:
    // Seconds per iteration of every repetition, by benchmark and counter.
    using Key = std::pair<std::string, std::string>;

    double median(const Side& side) const;

    std::vector<Pair> pairs_;
    std::map<Key, std::vector<double>> seconds_;
};

// Each benchmark program names the pairs it reports; the shared main asks for them.
std::vector<RatioReporter::Pair> benchmarkRatios();

}  // namespace marks::bench
