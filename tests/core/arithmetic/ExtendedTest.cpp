// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/Extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

#include "ExtendedReference.h"
#include "platform/BitCast.h"

namespace marks {
namespace {

constexpr std::uint64_t kLead = ExtendedEncoding::kLeadingBit;
constexpr std::uint64_t kQuiet = ExtendedEncoding::kQuietBit;

Extended bits(std::uint16_t signExponent, std::uint64_t significand) {
    return Extended::fromEncoding({signExponent, significand});
}

// Hides a value from the compiler: GCC and clang fold operations on constant
// NaNs by rules of their own, and the unit at run time is the reference.
Extended atRunTime(Extended value) {
    const volatile std::uint16_t signExponent = value.encoding().signExponent;
    const volatile std::uint64_t significand = value.encoding().significand;
    return Extended::fromEncoding({signExponent, significand});
}

Extended twoTo(int exponent) {
    return Extended::fromParts(false, 1, exponent);
}

// Results where the format's edges decide: subnormals rounded once from the
// exact result, overflow, signed zeros, infinities, and the unit's NaNs.
// Each holds on both paths.
struct ArithmeticCase {
    const char* name;
    Extended result;
    ExtendedEncoding expected;
};

void PrintTo(const ArithmeticCase& c, std::ostream* out) {
    *out << c.name;
}

class Arithmetic : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(Arithmetic, GivesTheUnitsBits) {
    const ArithmeticCase& c = GetParam();
    EXPECT_EQ(c.result.encoding(), c.expected) << c.result;
}

const Extended kSmallest = Extended::denormMin();
const Extended kOneAndAUnit = Extended::fromParts(false, kLead | 1, -63);  // 1 + 2^-63

INSTANTIATE_TEST_SUITE_P(
    Edges, Arithmetic,
    testing::Values(
        ArithmeticCase{"HalfTheSmallestSubnormalTiesToZero", kSmallest / 2, {0, 0}},
        ArithmeticCase{"OneAndAHalfSubnormalUnitsTieToTwo", kSmallest * 3 / 2, {0, 2}},
        ArithmeticCase{"TwoAndAHalfSubnormalUnitsTieToTwo", kSmallest * 5 / 2, {0, 2}},
        // (1 + 2^-63)^2 x 2^-16384: rounded to 64 bits first it would be a
        // tie, and go down to the even neighbour.
        ArithmeticCase{"SubnormalRoundsOnceFromTheExactProduct",
                       (kOneAndAUnit * twoTo(-2)) * (kOneAndAUnit * Extended::min()),
                       {0, 0x2000000000000001}},
        ArithmeticCase{"SmallestNormalLessTheSmallestSubnormal",
                       Extended::min() - kSmallest,
                       {0, 0x7FFFFFFFFFFFFFFF}},
        ArithmeticCase{"SubnormalsAddExactly", kSmallest + kSmallest, {0, 2}},
        ArithmeticCase{"BelowHalfAnUlpAboveTheLargestStays",
                       Extended::max() + twoTo(16318),
                       {0x7FFE, ~std::uint64_t{0}}},
        ArithmeticCase{
            "HalfAnUlpAboveTheLargestOverflows", Extended::max() + twoTo(16319), {0x7FFF, kLead}},
        ArithmeticCase{"NegativeOverflow", -Extended::max() * 2, {0xFFFF, kLead}},
        ArithmeticCase{"ZeroOverZeroIsTheDefaultNaN",
                       atRunTime(Extended()) / Extended(),
                       {0xFFFF, kLead | kQuiet}},
        ArithmeticCase{"InfinityLessInfinityIsTheDefaultNaN",
                       atRunTime(Extended::infinity()) - Extended::infinity(),
                       {0xFFFF, kLead | kQuiet}},
        ArithmeticCase{"ZeroTimesInfinityIsTheDefaultNaN",
                       atRunTime(Extended()) * Extended::infinity(),
                       {0xFFFF, kLead | kQuiet}},
        ArithmeticCase{
            "OneOverZeroIsInfinity", atRunTime(Extended(1)) / Extended(), {0x7FFF, kLead}},
        ArithmeticCase{"OneOverNegativeZeroIsNegativeInfinity",
                       atRunTime(Extended(1)) / -Extended(),
                       {0xFFFF, kLead}},
        ArithmeticCase{"ValueLessItselfIsPositiveZero", Extended(4.3) - Extended(4.3), {0, 0}},
        ArithmeticCase{"NegativeZerosAddToNegativeZero", -Extended() + -Extended(), {0x8000, 0}},
        ArithmeticCase{"NegativeTimesZeroIsNegativeZero", Extended(-3) * Extended(), {0x8000, 0}},
        ArithmeticCase{"QuietNaNPassesThrough",
                       atRunTime(bits(0x7FFF, kLead | kQuiet | 7)) + atRunTime(Extended(1)),
                       {0x7FFF, kLead | kQuiet | 7}},
        ArithmeticCase{"SignallingNaNIsMadeQuiet",
                       atRunTime(Extended(3)) * atRunTime(bits(0xFFFF, kLead | 7)),
                       {0xFFFF, kLead | kQuiet | 7}},
        ArithmeticCase{"LargerPayloadWins",
                       atRunTime(bits(0x7FFF, kLead | kQuiet | 1)) -
                           atRunTime(bits(0xFFFF, kLead | kQuiet | 2)),
                       {0xFFFF, kLead | kQuiet | 2}},
        ArithmeticCase{"EqualPayloadsGiveThePositiveNaN",
                       atRunTime(bits(0xFFFF, kLead | kQuiet | 1)) /
                           atRunTime(bits(0x7FFF, kLead | kQuiet | 1)),
                       {0x7FFF, kLead | kQuiet | 1}},
        ArithmeticCase{
            "QuietNaNBeforeSignallingNaN",
            atRunTime(bits(0x7FFF, kLead | 9)) + atRunTime(bits(0x7FFF, kLead | kQuiet | 1)),
            {0x7FFF, kLead | kQuiet | 1}},
        ArithmeticCase{"NegationFlipsTheSignOfANaN",
                       -atRunTime(bits(0x7FFF, kLead | kQuiet | 5)),
                       {0xFFFF, kLead | kQuiet | 5}},
        ArithmeticCase{"SubnormalDoubleIsNormalHere",
                       Extended(std::numeric_limits<double>::denorm_min()),
                       {0x3BCD, kLead}},
        ArithmeticCase{"LargestInteger", Extended(~std::uint64_t{0}), {0x403E, ~std::uint64_t{0}}},
        ArithmeticCase{"SmallestInteger",
                       Extended(std::numeric_limits<std::int64_t>::min()),
                       {0xC03E, kLead}}),
    [](const testing::TestParamInfo<ArithmeticCase>& info) {
        return std::string(info.param.name);
    });

TEST(ExtendedCompare, OrdersAsTheUnit) {
    const Extended nan = Extended::quietNaN();
    EXPECT_TRUE(Extended() == -Extended());
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE((nan <=> Extended(1)) == std::partial_ordering::unordered);
    EXPECT_FALSE(nan < Extended::infinity());
    EXPECT_TRUE(Extended::denormMin() > Extended());
    EXPECT_TRUE(-Extended::infinity() < -Extended::max());
    // The double nearest 0.1 lies above the extended one.
    EXPECT_TRUE(Extended(0.1) > Extended::fromParts(false, 0xCCCCCCCCCCCCCCCD, -67));
    EXPECT_TRUE(kOneAndAUnit > Extended(1));
}

TEST(ExtendedToDouble, RoundsOnceToNearestEvenSubnormalsIncluded) {
    const double smallest = std::numeric_limits<double>::denorm_min();
    const std::pair<Extended, double> cases[] = {
        {twoTo(-1075), 0.0},                      // a tie: to zero, the even one
        {twoTo(-1075) + twoTo(-1138), smallest},  // just above the tie
        {twoTo(-1075) * 3, 2 * smallest},         // a tie: up to the even one
        {twoTo(-1075) * 5, 2 * smallest},         // a tie: down to the even one
        {Extended::denormMin(), 0.0},
        {-twoTo(-1076), -0.0},
        {Extended::max(), std::numeric_limits<double>::infinity()},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(marks::bitCast<std::uint64_t>(value.toDouble()),
                  marks::bitCast<std::uint64_t>(expected))
            << value;
    }
    // A NaN keeps its sign and the top of its payload, made quiet.
    EXPECT_EQ(
        marks::bitCast<std::uint64_t>(bits(0xFFFF, kLead | (std::uint64_t{5} << 11)).toDouble()),
        0xFFF8000000000005u);
}

TEST(ExtendedTruncate, GoesTowardsZero) {
    EXPECT_EQ((-Extended(0.5)).truncate(), 0);
    EXPECT_EQ(Extended::fromParts(false, ~std::uint64_t{0}, -1).truncate(),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Extended::fromParts(true, 1, 63).truncate(),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Extended::denormMin().truncate(), 0);
}

TEST(ExtendedDecimal, ReadsAndWritesTheFormatsEdges) {
    EXPECT_EQ(Extended::fromDecimal("1.9e-4951").encoding(), (ExtendedEncoding{0, 1}));
    EXPECT_EQ(Extended::fromDecimal("1.8e-4951").encoding(), (ExtendedEncoding{0, 0}));
    EXPECT_EQ(Extended::fromDecimal("1.18973149535723176502e4932").encoding(),
              Extended::max().encoding());
    EXPECT_TRUE(Extended::fromDecimal("1.2e4932").isInf());
    EXPECT_EQ(Extended::max().toScientific(17), "1.18973149535723177e+4932");
    EXPECT_EQ(Extended::min().toScientific(17), "3.36210314311209351e-4932");
    EXPECT_EQ(Extended(0.5).toScientific(3), "5.000e-01");
    // A tie at the last digit goes to the even digit.
    EXPECT_EQ(Extended(0.125).toScientific(1), "1.2e-01");
    EXPECT_EQ(Extended(0.375).toScientific(1), "3.8e-01");
}

}  // namespace
}  // namespace marks
