// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cfloat>
#include <compare>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "arithmetic/ExtendedEncoding.h"

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381
#define MARKS_HAS_HARD_EXTENDED 1
#else
#define MARKS_HAS_HARD_EXTENDED 0
#endif

#if MARKS_HAS_HARD_EXTENDED

namespace marks {

// The extended format as the compiler's long double: the x87 unit itself,
// which Linux runs with a 64-bit significand and rounding to nearest.
// Every operation is one instruction; see SoftExtended for the other path.
class HardExtended {
  public:
    // Every integer and double converts exactly and implicitly, as to long double.
    constexpr HardExtended() = default;
    template <std::signed_integral T>
    constexpr HardExtended(T value) : value_(static_cast<long double>(value)) {}
    template <std::unsigned_integral T>
    constexpr HardExtended(T value) : value_(static_cast<long double>(value)) {}
    constexpr HardExtended(double value) : value_(value) {}

    // negative, significand x 2^exponent; must be exactly representable.
    static constexpr HardExtended fromParts(bool negative, std::uint64_t significand,
                                            int exponent) {
        long double value = static_cast<long double>(significand);
        // Steps of 2^32 and then single ones stay exact while the result is.
        for (; exponent >= 32; exponent -= 32) {
            value *= 0x1p32L;
        }
        for (; exponent <= -32; exponent += 32) {
            value *= 0x1p-32L;
        }
        for (; exponent > 0; --exponent) {
            value *= 2;
        }
        for (; exponent < 0; ++exponent) {
            value /= 2;
        }
        return HardExtended(Raw{}, negative ? -value : value);
    }
    static HardExtended fromEncoding(ExtendedEncoding encoding) {
        long double value = 0;
        unsigned char bytes[sizeof value] = {};
        std::memcpy(bytes, &encoding.significand, sizeof encoding.significand);
        std::memcpy(bytes + sizeof encoding.significand, &encoding.signExponent,
                    sizeof encoding.signExponent);
        std::memcpy(&value, bytes, sizeof value);
        return HardExtended(Raw{}, value);
    }
    ExtendedEncoding encoding() const {
        unsigned char bytes[sizeof value_];
        std::memcpy(bytes, &value_, sizeof value_);
        ExtendedEncoding encoding;
        std::memcpy(&encoding.significand, bytes, sizeof encoding.significand);
        std::memcpy(&encoding.signExponent, bytes + sizeof encoding.significand,
                    sizeof encoding.signExponent);
        return encoding;
    }

    static constexpr HardExtended max() { return Raw::make(LDBL_MAX); }
    static constexpr HardExtended min() { return Raw::make(LDBL_MIN); }
    static constexpr HardExtended denormMin() { return Raw::make(LDBL_TRUE_MIN); }
    static constexpr HardExtended infinity() {
        return Raw::make(std::numeric_limits<long double>::infinity());
    }
    static constexpr HardExtended quietNaN() {
        return Raw::make(std::numeric_limits<long double>::quiet_NaN());
    }

    friend HardExtended operator+(HardExtended a, HardExtended b) {
        return Raw::make(a.value_ + b.value_);
    }
    friend HardExtended operator-(HardExtended a, HardExtended b) {
        return Raw::make(a.value_ - b.value_);
    }
    friend HardExtended operator*(HardExtended a, HardExtended b) {
        return Raw::make(a.value_ * b.value_);
    }
    friend HardExtended operator/(HardExtended a, HardExtended b) {
        return Raw::make(a.value_ / b.value_);
    }
    friend constexpr HardExtended operator-(HardExtended a) { return Raw::make(-a.value_); }
    friend bool operator==(HardExtended a, HardExtended b) { return a.value_ == b.value_; }
    friend std::partial_ordering operator<=>(HardExtended a, HardExtended b) {
        return a.value_ <=> b.value_;
    }

    bool isNan() const { return value_ != value_; }
    bool isInf() const { return value_ == infinity().value_ || value_ == -infinity().value_; }
    bool isFinite() const { return !isNan() && !isInf(); }
    bool signBit() const { return encoding().negative(); }
    HardExtended abs() const { return signBit() ? -*this : *this; }

    // To nearest, ties to even; infinite beyond the double range.
    double toDouble() const;
    // Towards zero; the value must lie within the 64-bit integer range.
    std::int64_t truncate() const { return static_cast<std::int64_t>(value_); }

    // d.ddd...e[+-]x with the given number of digits after the point, rounded
    // to nearest, ties to even; the value must be finite.
    std::string toScientific(int fractionDigits) const;
    // The value nearest to a text of digits, an optional point and an "e"
    // exponent; infinite beyond the range, zero or subnormal below it.
    static HardExtended fromDecimal(const std::string& text);

  private:
    struct Raw {
        static constexpr HardExtended make(long double value) { return HardExtended(Raw{}, value); }
    };
    constexpr HardExtended(Raw, long double value) : value_(value) {}

    long double value_ = 0;
};

}  // namespace marks

#endif
