// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>

#include "platform/BitCast.h"

namespace marks {

// The 80-bit extended format as stored by the x87 unit: a sign bit and a
// 15-bit biased exponent, and a 64-bit significand whose leading bit is
// explicit. Both arithmetic paths keep exactly this encoding, so their
// values can be compared bit for bit.
struct ExtendedEncoding {
    std::uint16_t signExponent = 0;
    std::uint64_t significand = 0;

    static constexpr std::uint16_t kSignBit = 0x8000;
    static constexpr std::uint16_t kExponentMask = 0x7FFF;
    static constexpr int kBias = 16383;
    static constexpr std::uint16_t kMaxExponent = 0x7FFF;  // infinities and NaNs
    static constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

    constexpr bool negative() const { return (signExponent & kSignBit) != 0; }
    constexpr int exponent() const { return signExponent & kExponentMask; }
    constexpr bool isNan() const {
        return exponent() == kMaxExponent && (significand & ~kLeadingBit) != 0;
    }
    constexpr bool isInf() const {
        return exponent() == kMaxExponent && significand == kLeadingBit;
    }
    constexpr bool isZero() const { return exponent() == 0 && significand == 0; }

    // negative, significand x 2^exponent, which must be exactly representable:
    // these are the exact conversions, which need no rounding.
    static constexpr ExtendedEncoding fromParts(bool negative, std::uint64_t significand,
                                                int exponent) {
        const std::uint16_t sign = negative ? kSignBit : 0;
        if (significand == 0) {
            return {sign, 0};
        }
        const int shift = std::countl_zero(significand);
        const std::uint64_t normalized = significand << shift;
        // normalized x 2^(biased - kBias - 63)
        const int biased = exponent - shift + kBias + 63;
        if (biased >= kMaxExponent) {
            std::abort();  // beyond the format: no exact conversion
        }
        if (biased >= 1) {
            return {static_cast<std::uint16_t>(sign | biased), normalized};
        }
        // Subnormal: the exponent of 2^-16382 with the leading bit cleared.
        const int drop = 1 - biased;
        if (drop > 63 || (normalized & ((std::uint64_t{1} << drop) - 1)) != 0) {
            std::abort();  // bits below the smallest subnormal
        }
        return {sign, normalized >> drop};
    }

    // Every double, NaNs included, as the x87 unit loads it: exact, with a
    // signalling NaN made quiet.
    static constexpr ExtendedEncoding fromDouble(double value) {
        const auto bits = marks::bitCast<std::uint64_t>(value);
        const bool negative = (bits >> 63) != 0;
        const auto exponent = static_cast<int>((bits >> 52) & 0x7FF);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (exponent == 0x7FF) {
            const std::uint16_t top = (negative ? kSignBit : 0) | kMaxExponent;
            return {top, fraction == 0 ? kLeadingBit : kLeadingBit | kQuietBit | fraction << 11};
        }
        if (exponent == 0) {
            return fromParts(negative, fraction, -1074);
        }
        return fromParts(negative, fraction | std::uint64_t{1} << 52, exponent - 1075);
    }

    friend constexpr bool operator==(const ExtendedEncoding&, const ExtendedEncoding&) = default;
};

}  // namespace marks
