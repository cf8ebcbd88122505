// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/SoftExtended.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>

// mpfr.h declares its intmax_t functions only after <stdint.h>.
#include <mpfr.h>
#include <stdint.h>

#include "platform/BitCast.h"

namespace marks {

namespace {

static_assert(GMP_NUMB_BITS == 64 && sizeof(mp_limb_t) == sizeof(std::uint64_t),
              "one limb holds the 64-bit significand");

constexpr mpfr_prec_t kPrecision = 64;
// MPFR writes a value as 0.1bbb x 2^e. The format's largest value has e =
// 16384, its smallest normal e = -16381 and its smallest subnormal, 2^-16445,
// e = -16444: the lower end of the range that mpfr_subnormalize works in.
constexpr mpfr_exp_t kMaxExponent = 16384;
constexpr mpfr_exp_t kMinNormalExponent = -16381;
constexpr mpfr_exp_t kMinExponent = -16444;
// From an MPFR exponent to the format's biased one.
constexpr int kExponentOffset = ExtendedEncoding::kBias - 1;

// The unit's answer to an invalid operation: the negative quiet NaN with
// nothing but the two top significand bits set.
constexpr ExtendedEncoding kDefaultNaN{ExtendedEncoding::kSignBit | ExtendedEncoding::kMaxExponent,
                                       ExtendedEncoding::kLeadingBit | ExtendedEncoding::kQuietBit};

// An MPFR number whose significand lives in this object: no allocation,
// nothing to free.
class Number {
  public:
    Number() {
        mpfr_custom_init(&limb_, kPrecision);
        mpfr_custom_init_set(value_, MPFR_ZERO_KIND, 0, kPrecision, &limb_);
    }
    explicit Number(ExtendedEncoding encoding) : limb_(encoding.significand) {
        const int sign = encoding.negative() ? -1 : 1;
        const int exponent = encoding.exponent();
        if (encoding.isNan()) {
            mpfr_custom_init_set(value_, MPFR_NAN_KIND, 0, kPrecision, &limb_);
        } else if (encoding.isInf()) {
            mpfr_custom_init_set(value_, sign * MPFR_INF_KIND, 0, kPrecision, &limb_);
        } else if (encoding.significand == 0) {
            mpfr_custom_init_set(value_, sign * MPFR_ZERO_KIND, 0, kPrecision, &limb_);
        } else if (exponent == 0) {
            // Subnormal: MPFR wants the leading bit on top.
            const int shift = std::countl_zero(encoding.significand);
            limb_ = encoding.significand << shift;
            mpfr_custom_init_set(value_, sign * MPFR_REGULAR_KIND, kMinNormalExponent - shift,
                                 kPrecision, &limb_);
        } else {
            mpfr_custom_init_set(value_, sign * MPFR_REGULAR_KIND, exponent - kExponentOffset,
                                 kPrecision, &limb_);
        }
    }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;

    mpfr_ptr get() { return value_; }
    mpfr_srcptr get() const { return value_; }

    // Valid once the value lies in the format's range with its subnormals
    // rounded, as compute() leaves it.
    ExtendedEncoding encoding() const {
        const std::uint16_t sign = mpfr_signbit(value_) ? ExtendedEncoding::kSignBit : 0;
        if (mpfr_nan_p(value_)) {
            return kDefaultNaN;
        }
        if (mpfr_inf_p(value_)) {
            return {static_cast<std::uint16_t>(sign | ExtendedEncoding::kMaxExponent),
                    ExtendedEncoding::kLeadingBit};
        }
        if (mpfr_zero_p(value_)) {
            return {sign, 0};
        }
        const mpfr_exp_t exponent = mpfr_get_exp(value_);
        if (exponent < kMinNormalExponent) {
            const auto shift = static_cast<int>(kMinNormalExponent - exponent);
            return {sign, limb_ >> shift};
        }
        return {static_cast<std::uint16_t>(sign | (exponent + kExponentOffset)), limb_};
    }

    bool inNormalRange() const {
        return mpfr_regular_p(value_) && mpfr_get_exp(value_) >= kMinNormalExponent &&
               mpfr_get_exp(value_) <= kMaxExponent;
    }

  private:
    mp_limb_t limb_ = 0;
    mpfr_t value_;
};

// The format's exponent range while alive; MPFR's own comes back after.
class FormatRange {
  public:
    FormatRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        mpfr_set_emin(kMinExponent);
        mpfr_set_emax(kMaxExponent);
    }
    ~FormatRange() {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    FormatRange(const FormatRange&) = delete;
    FormatRange& operator=(const FormatRange&) = delete;

  private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
};

// Runs an MPFR operation rounding to nearest and returns its result in the
// format. A result in the normal range is right under any exponent range;
// the rare others are computed again within the format's range, where
// MPFR overflows and underflows as the format does and mpfr_subnormalize
// rounds subnormals once, from the exact result.
template <typename Operation>
ExtendedEncoding compute(Operation operation) {
    Number result;
    operation(result.get());
    if (!result.inNormalRange()) {
        const FormatRange range;
        const int ternary = operation(result.get());
        mpfr_subnormalize(result.get(), ternary, MPFR_RNDN);
    }
    return result.encoding();
}

ExtendedEncoding quieted(ExtendedEncoding nan) {
    nan.significand |= ExtendedEncoding::kQuietBit;
    return nan;
}

bool isSignalling(ExtendedEncoding nan) {
    return (nan.significand & ExtendedEncoding::kQuietBit) == 0;
}

// The unit's choice among NaN operands: a quiet one before a signalling
// one, else the larger significand, else the positive one; made quiet.
ExtendedEncoding propagatedNaN(ExtendedEncoding a, ExtendedEncoding b) {
    if (!b.isNan()) {
        return quieted(a);
    }
    if (!a.isNan()) {
        return quieted(b);
    }
    if (isSignalling(a) != isSignalling(b)) {
        return isSignalling(a) ? b : a;
    }
    if (a.significand != b.significand) {
        return quieted(a.significand > b.significand ? a : b);
    }
    return quieted(a.negative() ? b : a);
}

using MpfrBinary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

SoftExtended binary(SoftExtended a, SoftExtended b, MpfrBinary function) {
    const ExtendedEncoding x = a.encoding();
    const ExtendedEncoding y = b.encoding();
    if (x.isNan() || y.isNan()) {
        return SoftExtended::fromEncoding(propagatedNaN(x, y));
    }
    const Number left(x);
    const Number right(y);
    return SoftExtended::fromEncoding(compute(
        [&](mpfr_ptr result) { return function(result, left.get(), right.get(), MPFR_RNDN); }));
}

}  // namespace

SoftExtended operator+(SoftExtended a, SoftExtended b) {
    return binary(a, b, mpfr_add);
}

SoftExtended operator-(SoftExtended a, SoftExtended b) {
    return binary(a, b, mpfr_sub);
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
    return binary(a, b, mpfr_mul);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
    return binary(a, b, mpfr_div);
}

std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) {
    if (a.isNan() || b.isNan()) {
        return std::partial_ordering::unordered;
    }
    const Number left(a.encoding());
    const Number right(b.encoding());
    const int order = mpfr_cmp(left.get(), right.get());
    return order < 0   ? std::partial_ordering::less
           : order > 0 ? std::partial_ordering::greater
                       : std::partial_ordering::equivalent;
}

double SoftExtended::toDouble() const {
    if (isNan()) {
        // The unit keeps the sign and the top of the payload, made quiet.
        const std::uint64_t payload = (encoding_.significand << 1) >> 12;
        const std::uint64_t bits = (encoding_.negative() ? std::uint64_t{1} << 63 : 0) |
                                   std::uint64_t{0x7FF} << 52 | std::uint64_t{1} << 51 | payload;
        return marks::bitCast<double>(bits);
    }
    // One rounding, from the 64-bit significand straight to the double's,
    // subnormal doubles included.
    const Number value(encoding_);
    return mpfr_get_d(value.get(), MPFR_RNDN);
}

std::int64_t SoftExtended::truncate() const {
    const Number value(encoding_);
    return static_cast<std::int64_t>(mpfr_get_sj(value.get(), MPFR_RNDZ));
}

std::string SoftExtended::toScientific(int fractionDigits) const {
    const Number value(encoding_);
    std::array<char, 128> printed{};
    const int length =
        mpfr_snprintf(printed.data(), printed.size(), "%.*RNe", fractionDigits, value.get());
    return std::string(printed.data(), static_cast<std::size_t>(length));
}

SoftExtended SoftExtended::fromDecimal(const std::string& text) {
    // Always within the format's range: the text may lie anywhere.
    Number result;
    const FormatRange range;
    const int ternary = mpfr_strtofr(result.get(), text.c_str(), nullptr, 10, MPFR_RNDN);
    mpfr_subnormalize(result.get(), ternary, MPFR_RNDN);
    return fromEncoding(result.encoding());
}

}  // namespace marks
