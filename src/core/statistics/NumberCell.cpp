// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/NumberCell.h"

#include <algorithm>

#include "arithmetic/FloatArithmetic.h"
#include "platform/EConvertError.h"
#include "statistics/NumberText.h"

namespace marks {

namespace {

// What a Double keeps of every decimal text, and so what a spreadsheet
// shows back unchanged.
constexpr std::size_t kKeptDigits = 15;
// The magnitudes every spreadsheet takes: from 1E-307 to 9.99…E307.
constexpr int kLargestExponent = 307;
// Spreadsheets show at most this many decimals in a fixed format.
constexpr std::size_t kMostDecimals = 30;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The parts of a text that TextToNumber has accepted.
struct Shape {
    std::string_view integer;
    std::string_view fraction;
    bool hasExponent = false;
    int exponent = 0;
};

Shape shapeOf(std::string_view text, char separator) {
    Shape shape;
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
        }
        return text.substr(start, i - start);
    };
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    shape.integer = digits();
    if (i < text.size() && text[i] == separator) {
        ++i;
        shape.fraction = digits();
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        shape.hasExponent = true;
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        // Accepted texts have at most three exponent digits.
        for (const char digit : digits()) {
            shape.exponent = shape.exponent * 10 + (digit - '0');
        }
        if (negative) {
            shape.exponent = -shape.exponent;
        }
    }
    return shape;
}

std::string scientific(std::size_t shownDigits) {
    const std::size_t decimals = std::min(shownDigits, kKeptDigits) - 1;
    return decimals == 0 ? "0E-0" : "0." + std::string(decimals, '0') + "E-0";
}

}  // namespace

std::optional<NumberCell> NumberCell::read(std::string_view text, char separator) {
    Extended number;
    try {
        number = TextToNumber(text, separator);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
    const Shape shape = shapeOf(text, separator);
    const std::string digits = std::string(shape.integer) + std::string(shape.fraction);
    const std::size_t first = digits.find_first_not_of('0');
    const bool zero = first == std::string::npos;
    std::size_t shownDigits = 1;
    if (!zero) {
        const std::size_t last = digits.find_last_not_of('0');
        if (last - first + 1 > kKeptDigits) {
            return std::nullopt;
        }
        const int leading =
            static_cast<int>(shape.integer.size()) - 1 - static_cast<int>(first) + shape.exponent;
        if (leading < -kLargestExponent || leading > kLargestExponent) {
            return std::nullopt;
        }
        shownDigits = digits.size() - first;
    }
    // Zero has no sign in a spreadsheet.
    const double value = zero ? 0.0 : roundToDouble(number);

    if (shape.hasExponent || shape.fraction.size() > kMostDecimals) {
        return NumberCell(value, scientific(shownDigits));
    }
    // ",5" shows no digit before the separator, "007" its leading zeros.
    const bool noIntegerDigit = shape.integer.empty() && !shape.fraction.empty();
    const bool leadingZeros = shape.integer.size() > 1 && shape.integer.front() == '0';
    std::string format(leadingZeros ? shape.integer.size() : 1, noIntegerDigit ? '#' : '0');
    if (!shape.fraction.empty()) {
        format += '.' + std::string(shape.fraction.size(), '0');
    }
    return NumberCell(value, std::move(format));
}

}  // namespace marks
