// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "ExtendedDifferential.h"

namespace marks::differential {
namespace {

// A short run of the long comparison in tools/extended_differential: every
// operation on operands of every kind, both paths bit for bit.
constexpr int kRuns = 20000;

class ExtendedDifferential : public testing::TestWithParam<std::size_t> {};

TEST_P(ExtendedDifferential, SoftwareMatchesTheUnitBitForBit) {
    const Check check = checks()[GetParam()];
    Operands operands(20240613 + GetParam());
    int mismatches = 0;
    for (int i = 0; i < kRuns; ++i) {
        const std::string difference = check.run(operands);
        if (!difference.empty() && ++mismatches <= 5) {
            ADD_FAILURE() << check.name << ": " << difference;
        }
    }
    EXPECT_EQ(mismatches, 0) << check.name;
}

INSTANTIATE_TEST_SUITE_P(Operations, ExtendedDifferential,
                         testing::Range<std::size_t>(0, checks().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             std::string name = checks()[info.param].name;
                             for (char& c : name) {
                                 c = c == ' ' ? '_' : c;
                             }
                             return name;
                         });

}  // namespace
}  // namespace marks::differential
