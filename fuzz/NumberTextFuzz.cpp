// SPDX-License-Identifier: GPL-3.0-or-later
// Number text: reading any text either gives a value or refuses it with
// EConvertError and its message; the written form of any value read reads
// back to a value that writes the same text; a text of at most 15
// significant digits reads back to the value that writes it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/EConvertError.h"
#include "statistics/NumberText.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A decimal value as 0.digits x 10^exponent, digits without leading or
// trailing zeros; no digits for zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    long exponent = 0;

    bool operator==(const Decimal&) const = default;
};

// The value of a text that TextToNumber accepted, by the same grammar.
Decimal decimalOf(std::string_view text, char separator) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    Decimal value;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        value.negative = text[at] == '-';
        ++at;
    }
    std::string mantissa;
    long pointAt = -1;
    for (; at < text.size(); ++at) {
        if (text[at] >= '0' && text[at] <= '9') {
            mantissa += text[at];
        } else if (text[at] == separator && pointAt < 0) {
            pointAt = static_cast<long>(mantissa.size());
        } else {
            break;
        }
    }
    if (pointAt < 0) {
        pointAt = static_cast<long>(mantissa.size());
    }
    long exponent = 0;
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            negative = text[at] == '-';
            ++at;
        }
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            exponent = exponent * 10 + (text[at] - '0');
        }
        exponent = negative ? -exponent : exponent;
    }
    const std::size_t first = mantissa.find_first_not_of('0');
    if (first == std::string::npos) {
        return Decimal{};  // zero, whatever its sign
    }
    const std::size_t last = mantissa.find_last_not_of('0');
    value.digits = mantissa.substr(first, last - first + 1);
    value.exponent = pointAt - static_cast<long>(first) + exponent;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const char separator = (data[0] & 1) != 0 ? ',' : '.';
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::optional<marks::Extended> value;
    try {
        value = marks::TextToNumber(text, separator);
    } catch (const marks::EConvertError& error) {
        check(error.message() == "'" + text + "' is not a valid floating point value");
        return 0;
    }

    const std::string written = marks::NumberToText(*value, separator);
    const marks::Extended again = marks::TextToNumber(written, separator);  // must not throw
    check(marks::NumberToText(again, separator) == written);

    const Decimal read = decimalOf(text, separator);
    // Within the normal range, where writing keeps 15 digits.
    if (read.digits.size() <= 15 && read.exponent > -4900 && read.exponent < 4900) {
        check(decimalOf(written, separator) == read);
    }
    return 0;
}
