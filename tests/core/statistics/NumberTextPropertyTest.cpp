// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ExtendedReference.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <string>

#include "arithmetic/FloatArithmetic.h"
#include "platform/BitCast.h"
#include "platform/EConvertError.h"
#include "statistics/NumberText.h"

namespace marks {
namespace {

const char kSeparators[] = {',', '.'};

// MPFR's exactly rounded reader, as the reference.
class ClassicReader {
  public:
    Extended read(const std::string& text) const { return ReadExtended(text); }
};

bool sameExtended(Extended a, Extended b) {
    return SameExtended(a, b);
}

// v written to 15 digits the long way: the 18 correctly rounded digits of
// the reference, half up on the 16th, read back exactly.
Extended roundedTo15Digits(Extended v, const ClassicReader& reader) {
    if (v.abs() < Extended::min()) {
        return 0;
    }
    const std::string printed = ScientificText(v.abs(), 17);
    std::string digits;
    for (const char* p = printed.c_str(); *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            digits += *p;
        }
    }
    long long exponent = std::strtoll(std::strchr(printed.c_str(), 'e') + 1, nullptr, 10);
    std::uint64_t kept = std::stoull(digits.substr(0, 15));
    if (digits[15] >= '5') {
        ++kept;
    }
    const std::string exact =
        (v < 0 ? "-" : "") + std::to_string(kept) + "e" + std::to_string(exponent - 14);
    return reader.read(exact);
}

Extended randomExtended(std::mt19937_64& random, int lowestExponent = -16382,
                        int highestExponent = 16383) {
    const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    const int exponent =
        std::uniform_int_distribution<int>(lowestExponent, highestExponent)(random);
    const Extended magnitude = Extended::fromParts(false, significand, exponent - 63);
    return (random() & 1) != 0 ? -magnitude : magnitude;
}

double randomDouble(std::mt19937_64& random) {
    for (;;) {
        const double value = marks::bitCast<double>(random());
        if (std::isfinite(value)) {
            return value;
        }
    }
}

// Averages as the program forms them: a sum of marks over a small count.
Extended randomQuotient(std::mt19937_64& random) {
    const double sum = static_cast<double>(std::uniform_int_distribution<int>(-60, 600)(random));
    return divide(sum / (random() % 3 == 0 ? 10 : 1),
                  std::uniform_int_distribution<std::int32_t>(1, 101)(random));
}

void checkRoundTrip(Extended value, char separator, const ClassicReader& reader) {
    const std::string text = NumberToText(value, separator);
    const Extended read = TextToNumber(text, separator);
    const Extended expected = roundedTo15Digits(value, reader);
    ASSERT_TRUE(read == expected) << value << " written as " << text << " read as " << read
                                  << " instead of " << expected;
    // A text already of 15 digits is written again unchanged.
    if (read.abs() >= Extended::min()) {
        ASSERT_EQ(NumberToText(read, separator), text) << value;
    }
}

TEST(NumberTextProperty, RoundTripGivesTheValueRoundedTo15Digits) {
    const ClassicReader reader;
    std::mt19937_64 random(20240613);
    for (int i = 0; i < 30000; ++i) {
        const char separator = kSeparators[i % 2];
        checkRoundTrip(randomExtended(random), separator, reader);
        checkRoundTrip(randomDouble(random), separator, reader);
        checkRoundTrip(randomQuotient(random), separator, reader);
        // From below 0.01 to beyond 2^64, where most numbers are written.
        checkRoundTrip(randomExtended(random, -10, 66), separator, reader);
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Random texts whose digits make an integer below 2^64 and whose scaling
// power is within -27 to 27: the value read must be the nearest Extended,
// as the C library's exact reader finds it.
TEST(NumberTextProperty, ReadingIsCorrectlyRoundedWithinTheExactRange) {
    const ClassicReader reader;
    std::mt19937_64 random(7);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int i = 0; i < 200000; ++i) {
        const char separator = kSeparators[i % 2];
        std::string text(static_cast<std::size_t>(pick(0, 2)), ' ');
        std::string reference;
        const int sign = pick(0, 2);
        if (sign != 0) {
            text += sign == 1 ? '+' : '-';
            reference += sign == 1 ? '+' : '-';
        }
        const int digitCount = pick(1, 19);
        const int integerDigits = pick(0, digitCount);
        std::string digits;
        for (int d = 0; d < digitCount; ++d) {
            digits += static_cast<char>('0' + pick(0, 9));
        }
        const bool withSeparator = integerDigits < digitCount || pick(0, 1) == 1;
        text += digits.substr(0, static_cast<std::size_t>(integerDigits));
        reference += digits.substr(0, static_cast<std::size_t>(integerDigits));
        if (withSeparator) {
            text += separator;
            reference += '.';
        }
        text += digits.substr(static_cast<std::size_t>(integerDigits));
        reference += digits.substr(static_cast<std::size_t>(integerDigits));
        if (reference.find_first_of("0123456789") == std::string::npos) {
            reference += '0';
        }

        const int fractionDigits = digitCount - integerDigits;
        const int exponent = pick(-27 + fractionDigits, 27 + fractionDigits);
        if (exponent != 0 || pick(0, 3) == 0) {
            text += pick(0, 1) == 0 ? 'e' : 'E';
            if (exponent < 0) {
                text += '-';
            } else if (pick(0, 1) == 0) {
                text += '+';
            }
            text += std::string(static_cast<std::size_t>(pick(0, 2)), '0');
            text += std::to_string(std::abs(exponent));
            reference += 'e';
            reference += std::to_string(exponent);
        }
        text += std::string(static_cast<std::size_t>(pick(0, 2)), ' ');

        const Extended read = TextToNumber(text, separator);
        const Extended expected = reader.read(reference);
        ASSERT_TRUE(sameExtended(read, expected))
            << "'" << text << "' read as " << read << " instead of " << expected;
    }
}

// Beyond that range the value is still the nearest Extended, and a text
// whose value is beyond the Extended range is refused.
TEST(NumberTextProperty, ReadingStaysCorrectlyRoundedBeyondTheExactRange) {
    const ClassicReader reader;
    std::mt19937_64 random(11);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    int refused = 0;
    for (int i = 0; i < 50000; ++i) {
        const char separator = kSeparators[i % 2];
        std::string digits(static_cast<std::size_t>(pick(0, 3)), '0');
        const int digitCount = pick(1, 45);
        for (int d = 0; d < digitCount; ++d) {
            digits += static_cast<char>('0' + pick(0, 9));
        }
        const std::size_t point =
            static_cast<std::size_t>(pick(0, static_cast<int>(digits.size())));
        const int exponent = i % 5 == 0 ? pick(-4999, 4999) : pick(-400, 400);
        const std::string sign = i % 3 == 0 ? "-" : "";
        const std::string exponentText = std::string("E").append(std::to_string(exponent));
        const std::string text =
            sign + digits.substr(0, point) + separator + digits.substr(point) + exponentText;
        const Extended expected =
            reader.read(sign + digits.substr(0, point) + "." + digits.substr(point) + exponentText);
        if (expected.isInf()) {
            EXPECT_THROW(TextToNumber(text, separator), EConvertError) << text;
            ++refused;
        } else {
            ASSERT_TRUE(sameExtended(TextToNumber(text, separator), expected)) << text;
        }
    }
    EXPECT_GT(refused, 20);
}

// The grammar written for the comma as a regular expression, kept apart from
// the reader's own code. Anchored at both ends, it matches one way only, so
// the exponent group is the same in any regular expression flavour.
class GrammarPattern {
  public:
    // The exponent digits of a text that matches, or nothing.
    std::optional<std::string> match(const std::string& text) const {
        std::smatch groups;
        if (!std::regex_match(text, groups, compiled_)) {
            return std::nullopt;
        }
        return groups[3].matched ? groups[3].str() : std::string();
    }

  private:
    std::regex compiled_{" *[+-]?([0-9]+,?[0-9]*|,[0-9]*)([eE][+-]?([0-9]*))? *",
                         std::regex::extended};
};

// Exponent digits are taken only while the exponent read so far is below
// 500; a digit left over after that is not allowed.
bool exponentDigitsAllowed(const std::string& digits) {
    int exponent = 0;
    for (const char digit : digits) {
        if (exponent >= 500) {
            return false;
        }
        exponent = exponent * 10 + (digit - '0');
    }
    return true;
}

// Short random texts over the characters that matter: accepted exactly when
// they follow the grammar, and then read as the C library reads them.
TEST(NumberTextProperty, AcceptsExactlyTheGrammar) {
    const ClassicReader reader;
    const GrammarPattern grammar;
    const std::string alphabet = "01459,. \t+-eEx";
    std::mt19937_64 random(99);
    int accepted = 0;
    for (int i = 0; i < 300000; ++i) {
        const std::size_t length = random() % 9;
        std::string text;
        for (std::size_t k = 0; k < length; ++k) {
            text += alphabet[random() % alphabet.size()];
        }
        for (const char separator : kSeparators) {
            std::string pattern = text;
            // The grammar is written for the comma; swap for the full stop.
            if (separator == '.') {
                for (char& c : pattern) {
                    c = c == ',' ? '.' : c == '.' ? ',' : c;
                }
            }
            const std::optional<std::string> exponentDigits = grammar.match(pattern);
            bool valid = exponentDigits.has_value() && exponentDigitsAllowed(*exponentDigits);
            Extended expected = 0;
            if (valid) {
                std::string reference;
                for (const char c : pattern) {
                    if (c != ' ') {
                        reference += c == ',' ? '.' : c;
                    }
                }
                // The C reader wants a digit in the mantissa and after 'e'.
                reference.insert(reference.find_first_of(".0123456789"), "0");
                if (reference.back() == 'e' || reference.back() == 'E' || reference.back() == '+' ||
                    reference.back() == '-') {
                    reference += '0';
                }
                expected = reader.read(reference);
                // Beyond the Extended range the text is refused as well.
                valid = !expected.isInf();
            }
            try {
                const Extended read = TextToNumber(text, separator);
                ASSERT_TRUE(valid) << "accepted '" << text << "' under " << separator;
                ASSERT_TRUE(sameExtended(read, expected)) << "'" << text << "' read as " << read;
                ++accepted;
            } catch (const EConvertError&) {
                ASSERT_FALSE(valid) << "refused '" << text << "' under " << separator;
            }
        }
    }
    // The alphabet is rich enough that both outcomes are exercised.
    EXPECT_GT(accepted, 1000);
}

}  // namespace
}  // namespace marks
