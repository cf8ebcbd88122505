// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/MarkerMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "arithmetic/EInvalidOp.h"
#include "platform/BitCast.h"

namespace marks {
namespace {

std::uint64_t Bits(double value) {
    return marks::bitCast<std::uint64_t>(value);
}

// The colour accumulator after each step, bit for bit.
struct Threshold {
    int step;
    double value;
};

constexpr Threshold kThresholds[] = {
    {1, 0x1.999999999999ap-4},   // 0.1
    {2, 0x1.999999999999ap-3},   // 0.2
    {3, 0x1.3333333333333p-2},   // 0.3
    {4, 0x1.9999999999999p-2},   // 0.39999999999999997
    {5, 0x1.fffffffffffffp-2},   // 0.49999999999999994
    {6, 0x1.3333333333333p-1},   // 0.6
    {7, 0x1.6666666666666p-1},   // 0.7
    {8, 0x1.9999999999999p-1},   // 0.7999999999999999
    {9, 0x1.cccccccccccccp-1},   // 0.8999999999999999
    {10, 0x1.fffffffffffffp-1},  // 0.9999999999999999
    {11, 0x1.1999999999999p+0},  // 1.0999999999999999
    {12, 0x1.3333333333333p+0},  // 1.2
    {13, 0x1.4cccccccccccdp+0},  // 1.3
    {14, 0x1.6666666666667p+0},  // 1.4000000000000001
    {15, 0x1.8000000000001p+0},  // 1.5000000000000002
    {16, 0x1.999999999999bp+0},  // 1.6000000000000003
    {17, 0x1.b333333333335p+0},  // 1.7000000000000004
    {18, 0x1.ccccccccccccfp+0},  // 1.8000000000000005
    {19, 0x1.e666666666669p+0},  // 1.9000000000000006
    {20, 0x1.0000000000001p+1},  // 2.0000000000000004
    {21, 0x1.0cccccccccccep+1},  // 2.1000000000000005
    {22, 0x1.199999999999bp+1},  // 2.2000000000000006
    {23, 0x1.2666666666668p+1},  // 2.3000000000000007
    {24, 0x1.3333333333335p+1},  // 2.400000000000001
    {25, 0x1.4000000000002p+1},  // 2.500000000000001
    {26, 0x1.4cccccccccccfp+1},  // 2.600000000000001
    {27, 0x1.599999999999cp+1},  // 2.700000000000001
    {28, 0x1.6666666666669p+1},  // 2.800000000000001
    {29, 0x1.7333333333336p+1},  // 2.9000000000000012
    {30, 0x1.8000000000003p+1},  // 3.0000000000000013
    {31, 0x1.8ccccccccccd0p+1},  // 3.1000000000000014
    {32, 0x1.999999999999dp+1},  // 3.2000000000000015
    {33, 0x1.a66666666666ap+1},  // 3.3000000000000016
    {34, 0x1.b333333333337p+1},  // 3.4000000000000017
    {35, 0x1.c000000000004p+1},  // 3.5000000000000018
    {36, 0x1.cccccccccccd1p+1},  // 3.600000000000002
    {37, 0x1.d99999999999ep+1},  // 3.700000000000002
    {38, 0x1.e66666666666bp+1},  // 3.800000000000002
    {39, 0x1.f333333333338p+1},  // 3.900000000000002
    {40, 0x1.0000000000002p+2},  // 4.000000000000002
    {41, 0x1.0666666666668p+2},  // 4.100000000000001
    {42, 0x1.0cccccccccccep+2},  // 4.200000000000001
    {43, 0x1.1333333333334p+2},  // 4.300000000000001
    {44, 0x1.199999999999ap+2},  // 4.4
    {45, 0x1.2000000000000p+2},  // 4.5
    {46, 0x1.2666666666666p+2},  // 4.6
    {47, 0x1.2ccccccccccccp+2},  // 4.699999999999999
    {48, 0x1.3333333333332p+2},  // 4.799999999999999
    {49, 0x1.3999999999998p+2},  // 4.899999999999999
    {50, 0x1.3fffffffffffep+2},  // 4.999999999999998
};

class ColourThresholdTest : public testing::TestWithParam<Threshold> {};

TEST_P(ColourThresholdTest, MatchesTheReferenceBitForBit) {
    const Threshold expected = GetParam();
    const double actual = ColourThresholds().at(expected.step - 1);
    EXPECT_EQ(Bits(actual), Bits(expected.value))
        << std::hexfloat << actual << " instead of " << expected.value;
}

// Equal to a threshold does not stop at that step; just below it does.
TEST_P(ColourThresholdTest, ComparisonIsStrict) {
    const Threshold t = GetParam();
    const TColor atStep = 255 + 5 * t.step;
    const TColor nextStep = t.step < kColourSteps ? 255 + 5 * (t.step + 1) : 255;
    const double below = std::nextafter(t.value, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(MarkerMetrics(below).colour, atStep);
    EXPECT_EQ(MarkerMetrics(t.value).colour, nextStep);
}

INSTANTIATE_TEST_SUITE_P(AllSteps, ColourThresholdTest, testing::ValuesIn(kThresholds),
                         [](const testing::TestParamInfo<Threshold>& info) {
                             return "Step" + std::to_string(info.param.step);
                         });

// The reference looks for the averages 0.0 to 5.0.
struct Look {
    const char* name;
    double average;
    std::int32_t size;
    std::int32_t offset;
    TColor colour;
    int red;
    int green;
    int blue;
};

constexpr Look kLooks[] = {
    {"0.0", 0.0, 0, 0, 260, 4, 1, 0},     {"0.1", 0.1, 1, 0, 265, 9, 1, 0},
    {"0.2", 0.2, 2, 1, 270, 14, 1, 0},    {"0.3", 0.3, 2, 1, 275, 19, 1, 0},
    {"0.4", 0.4, 4, 2, 280, 24, 1, 0},    {"0.5", 0.5, 5, 2, 285, 29, 1, 0},
    {"0.6", 0.6, 5, 2, 290, 34, 1, 0},    {"0.7", 0.7, 6, 3, 295, 39, 1, 0},
    {"0.8", 0.8, 8, 4, 300, 44, 1, 0},    {"0.9", 0.9, 9, 4, 305, 49, 1, 0},
    {"1.0", 1.0, 10, 5, 310, 54, 1, 0},   {"1.1", 1.1, 11, 5, 315, 59, 1, 0},
    {"1.2", 1.2, 11, 5, 320, 64, 1, 0},   {"1.3", 1.3, 13, 6, 325, 69, 1, 0},
    {"1.4", 1.4, 13, 6, 325, 69, 1, 0},   {"1.5", 1.5, 15, 7, 330, 74, 1, 0},
    {"1.6", 1.6, 16, 8, 335, 79, 1, 0},   {"1.7", 1.7, 16, 8, 340, 84, 1, 0},
    {"1.8", 1.8, 18, 9, 345, 89, 1, 0},   {"1.9", 1.9, 18, 9, 350, 94, 1, 0},
    {"2.0", 2.0, 20, 10, 355, 99, 1, 0},  {"2.1", 2.1, 21, 10, 360, 104, 1, 0},
    {"2.2", 2.2, 22, 11, 365, 109, 1, 0}, {"2.3", 2.3, 22, 11, 370, 114, 1, 0},
    {"2.4", 2.4, 23, 11, 375, 119, 1, 0}, {"2.5", 2.5, 25, 12, 380, 124, 1, 0},
    {"2.6", 2.6, 26, 13, 385, 129, 1, 0}, {"2.7", 2.7, 27, 13, 390, 134, 1, 0},
    {"2.8", 2.8, 27, 13, 395, 139, 1, 0}, {"2.9", 2.9, 28, 14, 400, 144, 1, 0},
    {"3.0", 3.0, 30, 15, 405, 149, 1, 0}, {"3.1", 3.1, 31, 15, 410, 154, 1, 0},
    {"3.2", 3.2, 32, 16, 415, 159, 1, 0}, {"3.3", 3.3, 32, 16, 420, 164, 1, 0},
    {"3.4", 3.4, 33, 16, 425, 169, 1, 0}, {"3.5", 3.5, 35, 17, 430, 174, 1, 0},
    {"3.6", 3.6, 36, 18, 435, 179, 1, 0}, {"3.7", 3.7, 37, 18, 440, 184, 1, 0},
    {"3.8", 3.8, 37, 18, 445, 189, 1, 0}, {"3.9", 3.9, 38, 19, 450, 194, 1, 0},
    {"4.0", 4.0, 40, 20, 455, 199, 1, 0}, {"4.1", 4.1, 40, 20, 460, 204, 1, 0},
    {"4.2", 4.2, 42, 21, 465, 209, 1, 0}, {"4.3", 4.3, 42, 21, 470, 214, 1, 0},
    {"4.4", 4.4, 44, 22, 480, 224, 1, 0}, {"4.5", 4.5, 45, 22, 485, 229, 1, 0},
    {"4.6", 4.6, 45, 22, 490, 234, 1, 0}, {"4.7", 4.7, 47, 23, 495, 239, 1, 0},
    {"4.8", 4.8, 47, 23, 500, 244, 1, 0}, {"4.9", 4.9, 49, 24, 505, 249, 1, 0},
    {"5.0", 5.0, 50, 25, 255, 255, 0, 0},
};

class MarkerLookTest : public testing::TestWithParam<Look> {};

TEST_P(MarkerLookTest, MatchesTheReference) {
    const Look expected = GetParam();
    const MarkerLook look = MarkerMetrics(expected.average);
    EXPECT_EQ(look.size, expected.size);
    EXPECT_EQ(Bits(look.half), Bits(expected.size / 2.0));
    EXPECT_EQ(static_cast<std::int32_t>(std::trunc(look.half)), expected.offset);
    EXPECT_EQ(look.colour, expected.colour);
    EXPECT_EQ(RedOf(look.colour), expected.red);
    EXPECT_EQ(GreenOf(look.colour), expected.green);
    EXPECT_EQ(BlueOf(look.colour), expected.blue);
}

INSTANTIATE_TEST_SUITE_P(Averages, MarkerLookTest, testing::ValuesIn(kLooks),
                         [](const testing::TestParamInfo<Look>& info) {
                             std::string name = "Average";
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 name += *c == '.' ? '_' : *c;
                             }
                             return name;
                         });

// Averages outside 0 to 5: negatives, large values whose size wraps to the
// low 32 bits of the truncated product, and the last products that still fit.
struct Extreme {
    const char* name;
    double average;
    std::int32_t size;
    TColor colour;
};

constexpr Extreme kExtremes[] = {
    {"MinusPoint35", -0.35, -3, 260},
    {"MinusFour", -4.0, -40, 260},
    {"MinusTiny", -1e-300, 0, 260},
    {"Tiny", 4.9e-324, 0, 260},
    {"Ten", 10.0, 100, 255},
    {"LastStepEdge", 0x1.3fffffffffffep+2, 49, 255},
    // The exact product is 2147483646.99999988...: truncated, not rounded.
    {"Below2To31", 214748364.7, 2147483646, 255},
    {"Reaches2To31", 214748364.8, -2147483648, 255},
    {"ThreeE8", 3e8, -1294967296, 255},
    {"MinusThreeE8", -3e8, 1294967296, 260},
    {"OneE9", 1e9, 1410065408, 255},
    // The product truncates to 2^32, whose low 32 bits are all zero.
    {"Reaches2To32", 429496729.6, 0, 255},
    // 922337203685477504 * 10 = 2^63 - 768, the largest product that fits.
    {"LargestThatFits", 922337203685477504.0, -768, 255},
    {"MinusLargestThatFits", -922337203685477504.0, 768, 260},
};

class ExtremeAverageTest : public testing::TestWithParam<Extreme> {};

TEST_P(ExtremeAverageTest, SizeIsTheLow32BitsOfTheTruncatedProduct) {
    const Extreme expected = GetParam();
    const MarkerLook look = MarkerMetrics(expected.average);
    EXPECT_EQ(look.size, expected.size);
    EXPECT_EQ(Bits(look.half), Bits(expected.size / 2.0));
    EXPECT_EQ(look.colour, expected.colour);
}

INSTANTIATE_TEST_SUITE_P(Extremes, ExtremeAverageTest, testing::ValuesIn(kExtremes),
                         [](const testing::TestParamInfo<Extreme>& info) {
                             return std::string(info.param.name);
                         });

class TooLargeAverageTest : public testing::TestWithParam<double> {};

TEST_P(TooLargeAverageTest, FailsWithInvalidOp) {
    try {
        MarkerMetrics(GetParam());
        FAIL() << "no error for " << GetParam();
    } catch (const EInvalidOp& error) {
        EXPECT_EQ(error.message(), "Invalid floating point operation");
    }
}

// The next Double after 922337203685477504 gives a product beyond 2^63.
INSTANTIATE_TEST_SUITE_P(Beyond2To63, TooLargeAverageTest,
                         testing::Values(922337203685477632.0, -922337203685477632.0, 1e19, -1e300,
                                         std::numeric_limits<double>::max()));

}  // namespace
}  // namespace marks
