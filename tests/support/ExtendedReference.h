// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// GNU MPFR as the tests' independent reference for the extended format:
// exact decimal reading and writing, and readable literals (4.3_x is the
// extended value nearest to 4.3, as 4.3L is where long double is that format).

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include <mpfr.h>
#include <stdint.h>

#include "arithmetic/Extended.h"

namespace marks {

namespace reference {

// 64-bit significands within the format's exponent range, subnormals
// included (MPFR's exponents: 0.1b..b x 2^e).
class Value {
  public:
    Value() { mpfr_init2(value_, 64); }
    ~Value() { mpfr_clear(value_); }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;

    mpfr_ptr get() { return value_; }

    // The nearest extended value to a decimal text ("C" form, point and "e").
    static ExtendedEncoding read(const std::string& text) {
        Value value;
        {
            const RangeScope range;
            char* end = nullptr;
            const int ternary = mpfr_strtofr(value.get(), text.c_str(), &end, 10, MPFR_RNDN);
            if (*end != '\0') {
                std::fprintf(stderr, "not a reference text: %s\n", text.c_str());
                std::abort();
            }
            mpfr_subnormalize(value.get(), ternary, MPFR_RNDN);
        }
        return value.encoding();
    }

    // The exact value of an encoding (finite), scientific with the given digits.
    static std::string scientific(ExtendedEncoding encoding, int fractionDigits) {
        Value value;
        value.set(encoding);
        std::array<char, 160> printed{};
        mpfr_snprintf(printed.data(), printed.size(), "%.*RNe", fractionDigits, value.get());
        return printed.data();
    }

    void set(ExtendedEncoding encoding) {
        const int exponent = encoding.exponent();
        if (encoding.isNan()) {
            mpfr_set_nan(value_);
            return;
        }
        if (encoding.isInf()) {
            mpfr_set_inf(value_, encoding.negative() ? -1 : 1);
            return;
        }
        // significand x 2^(exponent - bias - 63), subnormals at exponent 1.
        mpfr_set_ui_2exp(value_, 0, 0, MPFR_RNDN);
        mpfr_set_uj_2exp(value_, encoding.significand,
                         (exponent == 0 ? 1 : exponent) - ExtendedEncoding::kBias - 63, MPFR_RNDN);
        if (encoding.negative()) {
            mpfr_neg(value_, value_, MPFR_RNDN);
        }
    }

    ExtendedEncoding encoding() {
        const std::uint16_t sign = mpfr_signbit(value_) ? ExtendedEncoding::kSignBit : 0;
        if (mpfr_inf_p(value_)) {
            return {static_cast<std::uint16_t>(sign | ExtendedEncoding::kMaxExponent),
                    ExtendedEncoding::kLeadingBit};
        }
        if (mpfr_zero_p(value_)) {
            return {sign, 0};
        }
        mpfr_t magnitude;
        mpfr_init2(magnitude, 64);
        mpfr_abs(magnitude, value_, MPFR_RNDN);
        // The significand as an integer: the value over its unit in the last place.
        const long exponent = mpfr_get_exp(magnitude);  // 0.1b.. x 2^exponent
        const long biased = exponent + ExtendedEncoding::kBias - 1;
        const long unitExponent = (biased >= 1 ? biased : 1) - ExtendedEncoding::kBias - 63;
        mpfr_mul_2si(magnitude, magnitude, -unitExponent, MPFR_RNDN);
        const auto significand = static_cast<std::uint64_t>(mpfr_get_uj(magnitude, MPFR_RNDN));
        mpfr_clear(magnitude);
        return {static_cast<std::uint16_t>(sign | (biased >= 1 ? biased : 0)), significand};
    }

  private:
    class RangeScope {
      public:
        RangeScope() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
            mpfr_set_emin(-16444);
            mpfr_set_emax(16384);
        }
        ~RangeScope() {
            mpfr_set_emin(emin_);
            mpfr_set_emax(emax_);
        }
        RangeScope(const RangeScope&) = delete;
        RangeScope& operator=(const RangeScope&) = delete;

      private:
        mpfr_exp_t emin_;
        mpfr_exp_t emax_;
    };

    mpfr_t value_;
};

}  // namespace reference

// The nearest extended value to a decimal text in the "C" form.
inline Extended ReadExtended(const std::string& text) {
    return Extended::fromEncoding(reference::Value::read(text));
}

// The exactly rounded scientific text, with the given digits after the point.
inline std::string ScientificText(Extended value, int fractionDigits) {
    return reference::Value::scientific(value.encoding(), fractionDigits);
}

inline Extended operator""_x(const char* literal) {
    return ReadExtended(literal);
}

// The same value, and the same sign for zeros.
inline bool SameExtended(Extended a, Extended b) {
    return a.encoding() == b.encoding() || (a == b && a.signBit() == b.signBit());
}

// For failure messages: 21 significant digits and the encoding.
inline std::ostream& operator<<(std::ostream& out, Extended value) {
    const ExtendedEncoding encoding = value.encoding();
    char bits[40];
    std::snprintf(bits, sizeof bits, " [%04x %016llx]", encoding.signExponent,
                  static_cast<unsigned long long>(encoding.significand));
    if (value.isNan()) {
        return out << "nan" << bits;
    }
    if (value.isInf()) {
        return out << (value.signBit() ? "-inf" : "inf") << bits;
    }
    return out << ScientificText(value, 20) << bits;
}

}  // namespace marks
