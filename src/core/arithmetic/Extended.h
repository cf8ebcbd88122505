// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <limits>

#include "arithmetic/HardExtended.h"
#include "arithmetic/SoftExtended.h"

namespace marks {

// The 80-bit extended format with a 64-bit significand: every intermediate
// result of the statistics and the map is one of these. Where the compiler's
// long double is that format the unit computes it; elsewhere, or when the
// build asks for it (MARKS_SOFT_EXTENDED), MPFR does, with the same bits.
#if MARKS_HAS_HARD_EXTENDED && !defined(MARKS_SOFT_EXTENDED)
using Extended = HardExtended;
#define MARKS_EXTENDED_IS_SOFT 0
#else
using Extended = SoftExtended;
#define MARKS_EXTENDED_IS_SOFT 1
#endif

static_assert(std::numeric_limits<double>::digits == 53 && std::numeric_limits<double>::is_iec559,
              "double must be IEEE 754 binary64");

}  // namespace marks
