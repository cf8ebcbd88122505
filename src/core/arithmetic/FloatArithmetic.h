// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "arithmetic/Extended.h"

namespace marks {

// The only places where Extended meets Double. Each step rounds exactly as
// the statistics and the map require.

// sum + value formed in Extended, stored back to Double (EOverflow beyond range).
double addToSum(double sum, Extended value);
// sum / divisor formed in Extended; never rounded to Double.
Extended divide(double sum, std::int32_t divisor);
// Extended rounded to nearest Double, ties to even (EOverflow beyond range).
double roundToDouble(Extended value);

}  // namespace marks
