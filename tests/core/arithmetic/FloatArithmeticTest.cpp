// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/FloatArithmetic.h"

#include <gtest/gtest.h>

#include "ExtendedReference.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "arithmetic/EOverflow.h"

namespace marks {
namespace {

// Checks addToSum, divide and roundToDouble against reference values held in Extended, which has a
// longer significand and a wider exponent range than double. The tables sit on the edges of
// rounding: halfway ties near 1.0, and sums around the largest double, where neighbours are 2^971
// apart. Results that round beyond the double range must raise EOverflow instead of becoming
// infinity.
constexpr double kMaxDouble = std::numeric_limits<double>::max();

// A significand of 1 makes the result exact: twoTo(-53) is half the gap between 1.0 and the next
// double.
Extended twoTo(int exponent) {
    return Extended::fromParts(false, 1, exponent);
}

struct SumCase {
    const char* name;
    double sum;
    Extended value;
    double expected;
};

void PrintTo(const SumCase& c, std::ostream* out) {
    *out << c.sum << " + " << c.value;
}

// Each case is chosen so that adding in double, or rounding twice, would give
// another result.
const SumCase kSumCases[] = {
    {"ExactInDouble", 4.0, 0.5_x, 4.5},
    {"TieGoesToEven", 1.0, twoTo(-53), 1.0},
    {"TieGoesToEvenUpwards", 1.0, 3 * twoTo(-53), 1.0 + std::ldexp(1.0, -51)},
    {"JustAboveTheTieRoundsUp", 1.0, twoTo(-53) + twoTo(-62), 1.0 + std::ldexp(1.0, -52)},
    // In Extended the tiny tail is lost before the store, leaving a tie; a
    // double addition would have kept it and rounded up.
    {"ExtendedSumRoundsFirst", 1.0, twoTo(-53) + twoTo(-80), 1.0},
    {"ValueFinerThanDouble", 0.0, 1.0_x / 3, 1.0 / 3},
    {"NegativeSum", -2.5, -0.25_x, -2.75},
    {"LargestDoubleStaysBelowTheTie", kMaxDouble, twoTo(969), kMaxDouble},
    {"LargestDoubleMinusItself", kMaxDouble, -static_cast<Extended>(kMaxDouble), 0.0},
};

class AddToSum : public testing::TestWithParam<SumCase> {};

TEST_P(AddToSum, AddsInExtendedAndRoundsOnceToDouble) {
    const SumCase& c = GetParam();
    EXPECT_EQ(addToSum(c.sum, c.value), c.expected);
}

// The case name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AddToSum, testing::ValuesIn(kSumCases),
                         [](const testing::TestParamInfo<SumCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(AddToSum, OverflowsBeyondTheDoubleRange) {
    const std::pair<double, Extended> cases[] = {
        {kMaxDouble, kMaxDouble},
        {-kMaxDouble, -static_cast<Extended>(kMaxDouble)},
        // Exactly half an ulp above the largest double: the tie goes to the
        // even neighbour, which is infinity.
        {kMaxDouble, twoTo(970)},
        {0.0, 1e400_x},
        {0.0, -1e400_x},
        {4.5, Extended::max()},
    };
    for (const auto& [sum, value] : cases) {
        try {
            addToSum(sum, value);
            // ADD_FAILURE does not leave the test, so the remaining cases still run after one that
            // fails to throw.
            ADD_FAILURE() << sum << " + " << value << " was stored";
        } catch (const EOverflow& error) {
            EXPECT_EQ(error.message(), "Floating point overflow");
        }
    }
}

TEST(Divide, KeepsTheQuotientInExtended) {
    const Extended third = divide(1.0, 3);
    EXPECT_EQ(third, 1.0_x / 3.0_x);
    // Rounding the quotient to double on the way would make these two equal.
    EXPECT_NE(third, static_cast<Extended>(1.0 / 3.0));
    EXPECT_EQ(divide(13.0, 3), 13.0_x / 3.0_x);
    EXPECT_EQ(divide(-7.0, 3), -7.0_x / 3.0_x);
    EXPECT_EQ(divide(kMaxDouble, 1), static_cast<Extended>(kMaxDouble));
    // The dividend arrives as a double, so the reference widens the double 0.1 and does not use
    // the closer 0.1_x.
    EXPECT_EQ(divide(0.1, 2), static_cast<Extended>(0.1) / 2);
    // The lowest 32-bit int is spelt as a difference because 2147483648 does not fit an int. Its
    // negation does not fit either, so this case covers a divisor whose sign cannot be flipped in
    // int.
    EXPECT_EQ(divide(1.0, -2147483647 - 1), -twoTo(-31));
}

TEST(RoundToDouble, RoundsToNearestTiesToEven) {
    // Underflow is no error here: 1e-400 rounds to 0.0.
    const std::pair<Extended, double> cases[] = {
        {1.0_x / 3, 1.0 / 3},
        {4.3_x, 4.3},
        {1 + twoTo(-53), 1.0},
        {1 + 3 * twoTo(-53), 1.0 + std::ldexp(1.0, -51)},
        {1 + twoTo(-53) + twoTo(-63), 1.0 + std::ldexp(1.0, -52)},
        {-(1 + twoTo(-53) + twoTo(-63)), -(1.0 + std::ldexp(1.0, -52))},
        {static_cast<Extended>(kMaxDouble) + twoTo(969), kMaxDouble},
        {1e-400_x, 0.0},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(roundToDouble(value), expected) << value;
    }
}

TEST(RoundToDouble, OverflowsBeyondTheDoubleRange) {
    // The third value is a tie at half an ulp above the largest double; with 2^969 instead it
    // would round back down.
    const Extended cases[] = {1e309_x, -1e309_x, static_cast<Extended>(kMaxDouble) + twoTo(970),
                              Extended::max()};
    for (const Extended value : cases) {
        try {
            roundToDouble(value);
            ADD_FAILURE() << value << " was rounded";
        } catch (const EOverflow& error) {
            EXPECT_EQ(error.message(), "Floating point overflow");
        }
    }
}

}  // namespace
}  // namespace marks
