// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/NumberText.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

#include "arithmetic/EInvalidOp.h"
#include "platform/EConvertError.h"

namespace marks {

namespace {

constexpr int kPrintedDigits = 18;
constexpr int kShownDigits = 15;
// Exponent digits are taken only while the exponent read so far is below this.
constexpr int kExponentDigitLimit = 500;
// An integer of up to 19 digits is below 2^64 and so exact in an Extended.
constexpr std::size_t kExactDigits = 19;
// 10^27 is the largest power of ten that an Extended holds exactly; one
// multiplication or division by it rounds only once.
constexpr int kExactPowerLimit = 27;

// 10^p = 5^p x 2^p, and 5^27 still fits 64 bits.
constexpr std::array<Extended, kExactPowerLimit + 1> kExactPowersOfTen = [] {
    std::array<Extended, kExactPowerLimit + 1> powers{};
    std::uint64_t fivePower = 1;
    for (std::size_t i = 0; i < powers.size(); ++i) {
        powers[i] = Extended::fromParts(false, fivePower, static_cast<int>(i));
        fivePower *= 5;
    }
    return powers;
}();

__extension__ typedef unsigned __int128 Uint128;

constexpr std::uint64_t kSmallest18Digits = 100000000000000000u;
constexpr std::uint64_t kSmallest19Digits = 1000000000000000000u;

constexpr std::array<std::uint64_t, 20> kIntegerPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] * 10;
    }
    return powers;
}();

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The magnitude rounded to 18 significant digits, as d1..d18 and the
// exponent X of 0.d1d2..d18 x 10^X, from the exactly rounded scientific text.
int printedDigits(Extended magnitude, std::array<char, kPrintedDigits>& digits) {
    const std::string printed = magnitude.toScientific(kPrintedDigits - 1);
    const char* p = printed.c_str();
    std::size_t count = 0;
    for (; *p != 'e'; ++p) {
        if (isDigit(*p)) {
            digits[count++] = *p;
        }
    }
    ++p;  // 'e'
    if (*p == '+') {
        ++p;
    }
    int exponent = 0;
    std::from_chars(p, printed.c_str() + printed.size(), exponent);
    return exponent + 1;
}

// The same rounding done in integers, for magnitudes from 0.01 to below
// 10^18, where nearly every number of the program lies. The magnitude is
// m / 2^k exactly, and m * 10^p stays below 2^128 for p up to 19. Gives
// nothing outside that range.
std::optional<int> computedDigits(Extended magnitude, std::array<char, kPrintedDigits>& digits) {
    // A normal magnitude is m x 2^(biased - bias - 63) = (m / 2^64) x 2^binaryExponent.
    const ExtendedEncoding encoding = magnitude.encoding();
    const int binaryExponent = encoding.exponent() - ExtendedEncoding::kBias + 1;
    const int k = 64 - binaryExponent;
    if (k < 0 || k > 127) {
        return std::nullopt;
    }
    const std::uint64_t m = encoding.significand;
    // An estimate of X from the binary exponent (78913 / 2^18 is about
    // log10 2), corrected below.
    int x = ((binaryExponent - 1) * 78913 >> 18) + 1;
    for (;;) {
        const int p = kPrintedDigits - x;
        if (p < 0 || p >= static_cast<int>(kIntegerPowersOfTen.size())) {
            return std::nullopt;
        }
        const Uint128 scaled = Uint128{m} * kIntegerPowersOfTen[static_cast<std::size_t>(p)];
        const Uint128 whole = scaled >> k;
        if (whole >= kSmallest19Digits) {
            ++x;
            continue;
        }
        if (whole < kSmallest18Digits) {
            --x;
            continue;
        }
        auto rounded = static_cast<std::uint64_t>(whole);
        if (k > 0) {
            const Uint128 remainder = scaled - (whole << k);
            const Uint128 half = Uint128{1} << (k - 1);
            if (remainder > half || (remainder == half && (rounded & 1) != 0)) {
                ++rounded;
            }
        }
        if (rounded == kSmallest19Digits) {
            rounded = kSmallest18Digits;
            ++x;
        }
        for (std::size_t i = kPrintedDigits; i-- > 0;) {
            digits[i] = static_cast<char>('0' + rounded % 10);
            rounded /= 10;
        }
        return x;
    }
}

void appendDigits(std::string& text, const char* digits, int count) {
    text.append(digits, static_cast<std::size_t>(count));
}

[[noreturn]] void refuse(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' is not a valid floating point value";
    throw EConvertError(std::move(message));
}

// Beyond the exactly rounded range: the C library's reader, under "C", gets
// a canonical text that our own grammar has already accepted.
Extended readCanonical(std::string_view significant, long long scale) {
    std::string canonical;
    canonical.reserve(significant.size() + 24);
    canonical += significant;
    canonical += 'e';
    canonical += std::to_string(scale);
    return Extended::fromDecimal(canonical);
}

}  // namespace

std::string NumberToText(Extended value, char separator) {
    if (value.isNan()) {
        return "NAN";
    }
    if (value.isInf()) {
        return value.signBit() ? "-INF" : "INF";
    }
    const Extended magnitude = value.abs();
    if (magnitude < Extended::min()) {
        return "0";
    }

    std::array<char, kPrintedDigits> digits;
    const std::optional<int> computed = computedDigits(magnitude, digits);
    int x = computed ? *computed : printedDigits(magnitude, digits);

    // Half up on the 16th of the 18 digits; not one rounding to 15 digits.
    int n = kShownDigits;
    if (digits[kShownDigits] >= '5') {
        int i = kShownDigits - 1;
        while (i >= 0 && digits[i] == '9') {
            digits[i] = '0';
            --i;
        }
        if (i < 0) {
            digits[0] = '1';
            n = 1;
            ++x;
        } else {
            ++digits[i];
        }
    }
    while (n > 1 && digits[n - 1] == '0') {
        --n;
    }

    std::string text;
    text.reserve(24);
    if (value.signBit()) {
        text += '-';
    }
    if (x >= 1 && x <= kShownDigits) {
        if (n <= x) {
            appendDigits(text, digits.data(), n);
            text.append(static_cast<std::size_t>(x - n), '0');
        } else {
            appendDigits(text, digits.data(), x);
            text += separator;
            appendDigits(text, digits.data() + x, n - x);
        }
    } else if (x >= -3 && x <= 0) {
        text += '0';
        text += separator;
        text.append(static_cast<std::size_t>(-x), '0');
        appendDigits(text, digits.data(), n);
    } else {
        text += digits[0];
        if (n > 1) {
            text += separator;
            appendDigits(text, digits.data() + 1, n - 1);
        }
        text += 'E';
        text += std::to_string(x - 1);
    }
    return text;
}

Extended TextToNumber(std::string_view text, char separator) {
    const std::size_t end = text.size();
    std::size_t i = 0;
    while (i < end && text[i] == ' ') {
        ++i;
    }

    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    const std::size_t integerBegin = i;
    while (i < end && isDigit(text[i])) {
        ++i;
    }
    const std::size_t integerEnd = i;
    bool hasSeparator = false;
    if (i < end && text[i] == separator) {
        hasSeparator = true;
        ++i;
    }
    const std::size_t fractionBegin = i;
    while (i < end && isDigit(text[i])) {
        ++i;
    }
    const std::size_t fractionEnd = i;
    if (integerEnd == integerBegin && !hasSeparator) {
        refuse(text);
    }

    int exponent = 0;
    if (i < end && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exponentNegative = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        while (i < end && isDigit(text[i]) && exponent < kExponentDigitLimit) {
            exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (exponentNegative) {
            exponent = -exponent;
        }
    }

    while (i < end && text[i] == ' ') {
        ++i;
    }
    if (i != end) {
        refuse(text);
    }

    // The mantissa digits as one integer: its significant digits, from the
    // first that is not zero.
    std::uint64_t integer = 0;  // the first 19 of them
    std::string significant;    // all of them, when there are more
    std::size_t significantCount = 0;
    const auto take = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            if (significantCount == 0 && text[k] == '0') {
                continue;
            }
            if (significantCount < kExactDigits) {
                integer = integer * 10 + static_cast<std::uint64_t>(text[k] - '0');
            } else {
                if (significantCount == kExactDigits) {
                    significant = std::to_string(integer);
                }
                significant += text[k];
            }
            ++significantCount;
        }
    };
    take(integerBegin, integerEnd);
    take(fractionBegin, fractionEnd);
    const long long scale =
        static_cast<long long>(exponent) - static_cast<long long>(fractionEnd - fractionBegin);

    Extended magnitude;
    if (significantCount == 0) {
        magnitude = Extended();
    } else if (significantCount <= kExactDigits && scale >= -kExactPowerLimit &&
               scale <= kExactPowerLimit) {
        const Extended exact(integer);
        magnitude = scale >= 0 ? exact * kExactPowersOfTen[static_cast<std::size_t>(scale)]
                               : exact / kExactPowersOfTen[static_cast<std::size_t>(-scale)];
    } else {
        if (significantCount <= kExactDigits) {
            significant = std::to_string(integer);
        }
        magnitude = readCanonical(significant, scale);
        if (magnitude.isInf()) {
            refuse(text);
        }
    }
    return negative ? -magnitude : magnitude;
}

std::string CutText(std::string_view text, std::size_t count) {
    return std::string(text.substr(0, count));
}

std::int64_t TruncateToInteger(Extended value) {
    // 2^63, exact in an Extended; -2^63 itself is still a 64-bit integer.
    constexpr Extended kLimit = Extended::fromParts(false, 1, 63);
    if (!(value >= -kLimit && value < kLimit)) {
        throw EInvalidOp("Invalid floating point operation");
    }
    return value.truncate();
}

}  // namespace marks
