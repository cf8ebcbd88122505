#include "platform/FloatArithmetic.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/EOverflow.h"

namespace marks {

// Double arithmetic must not carry hidden extra precision, or a store to a
// double would not round where these functions say it does.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double");

namespace {

// Half an ulp above the largest double: from here on, rounding to nearest
// (the tie included, as the largest double is odd) gives infinity.
constexpr Extended kOverflowFrom =
    static_cast<Extended>(std::numeric_limits<double>::max()) + 0x1p970L;

// The conversion is the one rounding step: to nearest, ties to even. It is
// checked first, as a conversion out of range is not defined by the language.
double storeToDouble(Extended value) {
    if (std::isfinite(value) && std::fabs(value) >= kOverflowFrom) {
        throw EOverflow("Floating point overflow");
    }
    return static_cast<double>(value);
}

}  // namespace

double addToSum(double sum, Extended value) {
    return storeToDouble(static_cast<Extended>(sum) + value);
}

Extended divide(double sum, std::int32_t divisor) {
    return static_cast<Extended>(sum) / static_cast<Extended>(divisor);
}

double roundToDouble(Extended value) {
    return storeToDouble(value);
}

}  // namespace marks
