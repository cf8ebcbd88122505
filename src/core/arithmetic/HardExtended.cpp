// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/HardExtended.h"

#if MARKS_HAS_HARD_EXTENDED

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "arithmetic/ClassicLocaleScope.h"

namespace marks {

namespace {

// Half an ulp above the largest double: from here on, rounding to nearest
// (the tie included, as the largest double is odd) gives infinity.
constexpr long double kDoubleOverflowFrom =
    static_cast<long double>(std::numeric_limits<double>::max()) + 0x1p970L;

}  // namespace

double HardExtended::toDouble() const {
    // A conversion out of range is not defined by the language, though the
    // unit would give infinity too.
    if (std::isfinite(value_) && std::fabs(value_) >= kDoubleOverflowFrom) {
        constexpr double kInfinity = std::numeric_limits<double>::infinity();
        return value_ < 0 ? -kInfinity : kInfinity;
    }
    return static_cast<double>(value_);
}

std::string HardExtended::toScientific(int fractionDigits) const {
    // glibc prints long doubles exactly and rounds correctly; the "C" locale
    // keeps the process locale out of it.
    char printed[128];
    int length = 0;
    {
        const ClassicLocaleScope classic;
        length = std::snprintf(printed, sizeof printed, "%.*Le", fractionDigits, value_);
    }
    return std::string(printed, static_cast<std::size_t>(length));
}

HardExtended HardExtended::fromDecimal(const std::string& text) {
    const ClassicLocaleScope classic;
#ifdef _WIN32
    // The scope puts this thread alone in the "C" locale.
    return Raw::make(std::strtold(text.c_str(), nullptr));
#else
    return Raw::make(strtold_l(text.c_str(), nullptr, classic.handle()));
#endif
}

}  // namespace marks

#endif
