#pragma once

#include <limits>

namespace marks {

// The 80-bit extended format with a 64-bit significand: every intermediate
// result of the statistics and the map is one of these.
using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the 80-bit format with a 64-bit significand");
static_assert(std::numeric_limits<double>::digits == 53 && std::numeric_limits<double>::is_iec559,
              "double must be IEEE 754 binary64");

}  // namespace marks
