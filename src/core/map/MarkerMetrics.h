// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "map/TColor.h"

namespace marks {

// The look of a town's marker for one district average.
struct MarkerLook {
    TColor colour;
    std::int32_t size;  // diameter in pixels; low 32 bits of the truncated x * 10
    double half;        // exactly size / 2
};

inline constexpr int kColourSteps = 50;

// The colour scale's thresholds: a Double accumulator that takes one tenth
// (held in Extended) fifty times, each sum rounded to Extended and then to
// Double. Element n - 1 is the value after step n.
std::array<double, kColourSteps> ColourThresholds();

// Throws EInvalidOp when |x * 10| reaches 2^63. x must be finite.
MarkerLook MarkerMetrics(double x);

}  // namespace marks
