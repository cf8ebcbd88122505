// SPDX-License-Identifier: GPL-3.0-or-later
// The one entry point of every benchmark program: the usual command line, and
// the ratios the program names printed after its table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "RatioReporter.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    marks::bench::RatioReporter reporter(marks::bench::benchmarkRatios(),
                                         isatty(fileno(stdout)) != 0
                                             ? benchmark::ConsoleReporter::OO_ColorTabular
                                             : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
