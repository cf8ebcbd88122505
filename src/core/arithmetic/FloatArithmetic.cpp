// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/FloatArithmetic.h"

#include <cfloat>
#include <cmath>

#include "arithmetic/EOverflow.h"

namespace marks {

// Double arithmetic must not carry hidden extra precision, or a store to a
// double would not round where these functions say it does.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double");

namespace {

// The conversion is the one rounding step: to nearest, ties to even. Only a
// finite value can overflow; the unit would trap where it gives infinity.
double storeToDouble(Extended value) {
    const double stored = value.toDouble();
    if (value.isFinite() && !std::isfinite(stored)) {
        throw EOverflow("Floating point overflow");
    }
    return stored;
}

}  // namespace

double addToSum(double sum, Extended value) {
    return storeToDouble(Extended(sum) + value);
}

Extended divide(double sum, std::int32_t divisor) {
    return Extended(sum) / Extended(divisor);
}

double roundToDouble(Extended value) {
    return storeToDouble(value);
}

}  // namespace marks
