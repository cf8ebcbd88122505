// SPDX-License-Identifier: GPL-3.0-or-later
#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <utility>

namespace marks::bench {

RatioReporter::RatioReporter(std::vector<Pair> pairs, OutputOptions options)
    : ConsoleReporter(options), pairs_(std::move(pairs)) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
            continue;
        }
        const std::string& name = run.run_name.function_name;
        const double iterations = static_cast<double>(run.iterations);
        const double own = run.run_name.time_type == "manual_time" ? run.real_accumulated_time
                                                                   : run.cpu_accumulated_time;
        seconds_[Key(name, std::string())].push_back(own / iterations);
        for (const auto& [counter, value] : run.counters) {
            seconds_[Key(name, counter)].push_back(value.value);
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    for (const Pair& pair : pairs_) {
        const double operation = median(pair.operation);
        const double baseline = median(pair.baseline);
        if (operation > 0 && baseline > 0) {
            char ratio[32];
            std::snprintf(ratio, sizeof ratio, "%.2fx", operation / baseline);
            out << pair.operation.label << " / " << pair.baseline.label << ": " << ratio << '\n';
        }
    }
    out.flush();
}

// Zero when the side was not run (filtered out, or failed).
double RatioReporter::median(const Side& side) const {
    const auto found = seconds_.find(Key(side.benchmark, side.counter));
    if (found == seconds_.end() || found->second.empty()) {
        return 0;
    }
    std::vector<double> sorted = found->second;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

}  // namespace marks::bench
