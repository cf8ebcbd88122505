// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/MarkerMetrics.h"

#include "arithmetic/Extended.h"
#include "arithmetic/FloatArithmetic.h"
#include "statistics/NumberText.h"

namespace marks {
namespace {

// One tenth rounded to the 64-bit significand: CCCCCCCCCCCCCCCD x 2^-67,
// a little above 0.1. It must stay in Extended; as a Double it is another value.
constexpr Extended kTenth = Extended::fromParts(false, 0xCCCCCCCCCCCCCCCD, -67);

constexpr TColor kBaseColour = 255;
constexpr int kColourIncrement = 5;
constexpr Extended kSizePerUnit{10};

}  // namespace

std::array<double, kColourSteps> ColourThresholds() {
    std::array<double, kColourSteps> thresholds{};
    double acc = 0;
    for (double& threshold : thresholds) {
        acc = roundToDouble(Extended(acc) + kTenth);
        threshold = acc;
    }
    return thresholds;
}

MarkerLook MarkerMetrics(double x) {
    // x * 10 is exact in Extended; rounding it to Double first would turn
    // 4.3 into a size of 43 instead of 42.
    const std::int64_t truncated = TruncateToInteger(Extended(x) * kSizePerUnit);
    const auto size = static_cast<std::int32_t>(static_cast<std::uint32_t>(truncated));
    const double half = size / 2.0;

    TColor colour = kBaseColour;
    int increment = 0;
    for (const double threshold : ColourThresholds()) {
        increment += kColourIncrement;
        if (threshold > x) {
            colour += increment;
            break;
        }
    }
    return {colour, size, half};
}

}  // namespace marks
