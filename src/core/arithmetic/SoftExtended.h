// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <string>

#include "arithmetic/ExtendedEncoding.h"

namespace marks {

// The extended format computed by GNU MPFR at 64-bit precision with the
// format's exponent range and subnormals, for targets whose long double is
// another format. Each result is bit for bit the one of the x87 unit, with
// its masked exceptions: infinities and its NaNs instead of traps.
// The value keeps the encoding itself, so it needs no heap and copies freely.
class SoftExtended {
  public:
    // Every integer and double converts exactly and implicitly, as to long double.
    constexpr SoftExtended() = default;
    template <std::signed_integral T>
    constexpr SoftExtended(T value)
        : encoding_(ExtendedEncoding::fromParts(value < 0, magnitude(value), 0)) {}
    template <std::unsigned_integral T>
    constexpr SoftExtended(T value) : encoding_(ExtendedEncoding::fromParts(false, value, 0)) {}
    constexpr SoftExtended(double value) : encoding_(ExtendedEncoding::fromDouble(value)) {}

    // negative, significand x 2^exponent; must be exactly representable.
    static constexpr SoftExtended fromParts(bool negative, std::uint64_t significand,
                                            int exponent) {
        return fromEncoding(ExtendedEncoding::fromParts(negative, significand, exponent));
    }
    static constexpr SoftExtended fromEncoding(ExtendedEncoding encoding) {
        SoftExtended value;
        value.encoding_ = encoding;
        return value;
    }
    constexpr ExtendedEncoding encoding() const { return encoding_; }

    static constexpr SoftExtended max() {
        return fromEncoding({ExtendedEncoding::kMaxExponent - 1, ~std::uint64_t{0}});
    }
    static constexpr SoftExtended min() { return fromEncoding({1, ExtendedEncoding::kLeadingBit}); }
    static constexpr SoftExtended denormMin() { return fromEncoding({0, 1}); }
    static constexpr SoftExtended infinity() {
        return fromEncoding({ExtendedEncoding::kMaxExponent, ExtendedEncoding::kLeadingBit});
    }
    static constexpr SoftExtended quietNaN() {
        return fromEncoding({ExtendedEncoding::kMaxExponent,
                             ExtendedEncoding::kLeadingBit | ExtendedEncoding::kQuietBit});
    }

    friend SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a, SoftExtended b);
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
    // Exact: the sign bit alone, NaNs included, as the unit's change of sign.
    friend constexpr SoftExtended operator-(SoftExtended a) {
        a.encoding_.signExponent ^= ExtendedEncoding::kSignBit;
        return a;
    }
    friend bool operator==(SoftExtended a, SoftExtended b) {
        return (a <=> b) == std::partial_ordering::equivalent;
    }
    friend std::partial_ordering operator<=>(SoftExtended a, SoftExtended b);

    constexpr bool isNan() const { return encoding_.isNan(); }
    constexpr bool isInf() const { return encoding_.isInf(); }
    constexpr bool isFinite() const {
        return encoding_.exponent() != ExtendedEncoding::kMaxExponent;
    }
    constexpr bool signBit() const { return encoding_.negative(); }
    constexpr SoftExtended abs() const {
        SoftExtended value = *this;
        value.encoding_.signExponent &= ExtendedEncoding::kExponentMask;
        return value;
    }

    // To nearest, ties to even; infinite beyond the double range.
    double toDouble() const;
    // Towards zero; the value must lie within the 64-bit integer range.
    std::int64_t truncate() const;

    // d.ddd...e[+-]x with the given number of digits after the point, rounded
    // to nearest, ties to even; the value must be finite.
    std::string toScientific(int fractionDigits) const;
    // The value nearest to a text of digits, an optional point and an "e"
    // exponent; infinite beyond the range, zero or subnormal below it.
    static SoftExtended fromDecimal(const std::string& text);

  private:
    template <std::signed_integral T>
    static constexpr std::uint64_t magnitude(T value) {
        const auto wide = static_cast<std::int64_t>(value);
        // Two's complement negation in unsigned arithmetic keeps INT64_MIN.
        return wide < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(wide)
                        : static_cast<std::uint64_t>(wide);
    }

    ExtendedEncoding encoding_;
};

}  // namespace marks
