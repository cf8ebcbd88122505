// SPDX-License-Identifier: GPL-3.0-or-later
// The long comparison of the software extended format with the x87 unit:
// every operation on the given number of random operands (10 million by
// default), bit for bit. Run by scripts/differential.sh.
//
//   extended_differential [operands per operation] [seed] [operation...]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ExtendedDifferential.h"

int main(int argc, char** argv) {
    using namespace marks::differential;
    const long long count = argc > 1 ? std::atoll(argv[1]) : 10'000'000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    int passed = 0;
    int failed = 0;
    std::printf("%-16s %12s %12s %10s\n", "operation", "operands", "mismatches", "seconds");
    const std::vector<Check> all = checks();
    for (std::size_t index = 0; index < all.size(); ++index) {
        const Check& check = all[index];
        bool wanted = argc <= 3;
        for (int i = 3; i < argc; ++i) {
            wanted = wanted || check.name == std::string(argv[i]);
        }
        if (!wanted) {
            continue;
        }
        Operands operands(seed * 1000 + index);
        long long mismatches = 0;
        const auto start = std::chrono::steady_clock::now();
        for (long long i = 0; i < count; ++i) {
            const std::string difference = check.run(operands);
            if (!difference.empty() && ++mismatches <= 5) {
                std::printf("  %s: %s\n", check.name, difference.c_str());
            }
        }
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        std::printf("%-16s %12lld %12lld %10.1f\n", check.name, count, mismatches, seconds.count());
        std::fflush(stdout);
        (mismatches == 0 ? passed : failed) += 1;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
