// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The software extended format held against the x87 unit, bit for bit, on
// random operands: random encodings and the values the program meets
// (marks, sums of up to 1001 marks, their quotients, the marker products,
// and ties of the rounding to double). Shared by the test suite's short run
// and the long run of tools/extended_differential.

#include <cinttypes>
#include <cmath>
#include <compare>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "arithmetic/HardExtended.h"
#include "arithmetic/SoftExtended.h"
#include "platform/BitCast.h"

#if MARKS_HAS_HARD_EXTENDED

namespace marks::differential {

using Random = std::mt19937_64;

// Draws encodings of one kind; the program's values are formed in software
// and handed to both paths as the same bits.
class Operands {
  public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    Random& random() { return random_; }

    // Any encoding the arithmetic can meet: every exponent, zeros,
    // subnormals, infinities, quiet and signalling NaNs. Unnormals and
    // pseudo-denormals, which no operation yields, are left out.
    ExtendedEncoding bits() {
        const std::uint64_t r = random_();
        const bool negative = (r & 1) != 0;
        int exponent = 0;
        switch ((r >> 1) % 8) {
            case 0:  // near the bottom: subnormals and the smallest normals
                exponent = static_cast<int>((r >> 8) % 66);
                break;
            case 1:  // near the top: the largest values, infinities, NaNs
                exponent = ExtendedEncoding::kMaxExponent - static_cast<int>((r >> 8) % 66);
                break;
            case 2:
            case 3:  // around one
                exponent = ExtendedEncoding::kBias - 80 + static_cast<int>((r >> 8) % 160);
                break;
            default:
                exponent = static_cast<int>((r >> 8) % (ExtendedEncoding::kMaxExponent + 1));
                break;
        }
        std::uint64_t significand = random_();
        switch ((r >> 40) % 4) {
            case 0:  // few bits: exact results, ties
                significand &= ~std::uint64_t{0} << (random_() % 64);
                break;
            case 1:  // long runs of ones: carries
                significand |= ~std::uint64_t{0} >> (random_() % 64);
                break;
            default:
                break;
        }
        if (exponent == ExtendedEncoding::kMaxExponent) {
            if ((r >> 50) % 4 == 0) {
                significand = 0;  // infinity
            } else if ((significand & ~ExtendedEncoding::kQuietBit) == 0) {
                significand |= 1;  // a NaN needs a payload bit when signalling
            }
            significand |= ExtendedEncoding::kLeadingBit;
        } else if (exponent == 0) {
            significand &= ~ExtendedEncoding::kLeadingBit;
        } else {
            significand |= ExtendedEncoding::kLeadingBit;
        }
        const auto sign = static_cast<std::uint16_t>(negative ? ExtendedEncoding::kSignBit : 0);
        return {static_cast<std::uint16_t>(sign | exponent), significand};
    }

    // A mark as the program reads it: up to two decimals, mostly 1 to 5,
    // now and then negative or large.
    ExtendedEncoding mark() {
        const std::uint64_t r = random_();
        long long hundredths = 0;
        switch (r % 8) {
            case 0:
                hundredths = static_cast<long long>((r >> 8) % 20001) - 10000;
                break;
            case 1:
                hundredths = static_cast<long long>((r >> 8) % 1000000);
                break;
            default:
                hundredths = static_cast<long long>((r >> 8) % 5 + 1) * 100 +
                             ((r >> 16) % 2 == 0 ? 0 : static_cast<long long>((r >> 20) % 100));
                break;
        }
        const std::string text = std::to_string(hundredths) + ((r >> 30) % 3 == 0 ? "e0" : "e-2");
        return SoftExtended::fromDecimal(text).encoding();
    }

    // A running Double sum of marks as the averages keep it, started afresh
    // after 1 to 1001 marks.
    ExtendedEncoding sum() { return SoftExtended(nextSum()).encoding(); }

    // A sum over its count, kept in Extended.
    ExtendedEncoding quotient() {
        const double total = nextSum();
        const auto count = static_cast<std::int32_t>(random_() % 1001 + 1);
        return (SoftExtended(total) / SoftExtended(count)).encoding();
    }

    // A district average as a Double, times ten in Extended.
    ExtendedEncoding product() {
        const double average = SoftExtended::fromEncoding(quotient()).toDouble();
        const double x = random_() % 4 == 0 ? average / 10 : average;
        return (SoftExtended(x) * SoftExtended(10)).encoding();
    }

    // Halfway between two neighbouring doubles, normal or subnormal, or one
    // unit of the extended format to either side.
    ExtendedEncoding tie() {
        double low = 0;
        do {
            low = marks::bitCast<double>(random_() >> 1);
        } while (!(low < std::numeric_limits<double>::max()));
        const double high = std::nextafter(low, std::numeric_limits<double>::infinity());
        const SoftExtended middle =
            SoftExtended(low) + (SoftExtended(high) - SoftExtended(low)) / SoftExtended(2);
        ExtendedEncoding encoding = middle.encoding();
        switch (random_() % 3) {
            case 0:
                ++encoding.significand;
                break;
            case 1:
                --encoding.significand;
                break;
            default:
                break;
        }
        if ((random_() & 1) != 0) {
            encoding.signExponent |= ExtendedEncoding::kSignBit;
        }
        return encoding;
    }

    // A NaN, quiet or signalling, of either sign, with a payload of few or many bits.
    ExtendedEncoding nan() {
        std::uint64_t payload = random_() >> (random_() % 64);
        payload &= ~ExtendedEncoding::kLeadingBit;
        if ((payload & ~ExtendedEncoding::kQuietBit) == 0) {
            payload |= 1;
        }
        const auto sign =
            static_cast<std::uint16_t>((random_() & 1) != 0 ? ExtendedEncoding::kSignBit : 0);
        return {static_cast<std::uint16_t>(sign | ExtendedEncoding::kMaxExponent),
                ExtendedEncoding::kLeadingBit | payload};
    }

    // Any of the above.
    ExtendedEncoding any() {
        switch (random_() % 6) {
            case 0:
                return mark();
            case 1:
                return sum();
            case 2:
                return quotient();
            case 3:
                return product();
            case 4:
                return tie();
            default:
                return bits();
        }
    }

  private:
    double nextSum() {
        if (remaining_ == 0) {
            remaining_ = random_() % 1001 + 1;
            sum_ = 0;
        }
        --remaining_;
        sum_ = (SoftExtended(sum_) + SoftExtended::fromEncoding(mark())).toDouble();
        return sum_;
    }

    Random random_;
    std::uint64_t remaining_ = 0;
    double sum_ = 0;
};

inline std::string describe(ExtendedEncoding encoding) {
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016" PRIx64, encoding.signExponent,
                  encoding.significand);
    return text;
}

inline std::string text(ExtendedEncoding encoding) {
    return describe(encoding);
}

inline std::string text(const std::string& value) {
    return value;
}

inline std::string text(std::int64_t value) {
    return std::to_string(value);
}

inline HardExtended hard(ExtendedEncoding encoding) {
    return HardExtended::fromEncoding(encoding);
}

inline SoftExtended soft(ExtendedEncoding encoding) {
    return SoftExtended::fromEncoding(encoding);
}

// One operation: run on fresh operands `count` times; gives the number of
// mismatches and describes the first few.
struct Check {
    const char* name;
    // Runs once; returns an empty text when both paths agree, else what differed.
    std::function<std::string(Operands&)> run;
};

// Nothing when both results agree, else the operands and both results.
template <typename Result, typename Describe>
std::string differ(const Result& hardResult, const Result& softResult, Describe operands) {
    if (hardResult == softResult) {
        return {};
    }
    return operands() + ": unit " + text(hardResult) + ", software " + text(softResult);
}

inline std::string text(double value) {
    char bits[24];
    std::snprintf(bits, sizeof bits, "%016" PRIx64, marks::bitCast<std::uint64_t>(value));
    return bits;
}

// Doubles compared as bits, NaNs and signed zeros included.
struct DoubleBits {
    double value;
    friend bool operator==(DoubleBits a, DoubleBits b) {
        return marks::bitCast<std::uint64_t>(a.value) == marks::bitCast<std::uint64_t>(b.value);
    }
};

inline std::string text(DoubleBits bits) {
    return text(bits.value);
}

// Operands for the arithmetic: random encodings, the program's values, and
// their mixtures.
inline std::pair<ExtendedEncoding, ExtendedEncoding> operandPair(Operands& operands) {
    switch (operands.random()() % 5) {
        case 0:
            return {operands.bits(), operands.bits()};
        case 4: {
            // NaNs against NaNs and numbers, equal payloads of both signs included.
            const ExtendedEncoding a = operands.nan();
            switch (operands.random()() % 3) {
                case 0:
                    return {a, operands.nan()};
                case 1:
                    return {
                        a,
                        {static_cast<std::uint16_t>(a.signExponent ^ ExtendedEncoding::kSignBit),
                         a.significand}};
                default:
                    return operands.random()() % 2 == 0 ? std::pair{a, operands.any()}
                                                        : std::pair{operands.any(), a};
            }
        }
        case 1:
            return {operands.sum(), operands.mark()};
        case 2:
            return {operands.any(), operands.any()};
        default: {
            // Close magnitudes: cancellation, and exact and tied results.
            const ExtendedEncoding a =
                operands.random()() % 4 == 0 ? operands.bits() : operands.any();
            ExtendedEncoding b = a;
            // Now and then the same significand: equal NaN payloads too.
            if (operands.random()() % 4 != 0) {
                b.significand ^= operands.random()() >> (operands.random()() % 64);
            }
            // Still a valid encoding: no unnormal, pseudo-NaN or pseudo-denormal.
            if (b.exponent() == 0) {
                b.significand &= ~ExtendedEncoding::kLeadingBit;
            } else {
                b.significand |= ExtendedEncoding::kLeadingBit;
            }
            if ((operands.random()() & 1) != 0) {
                b.signExponent ^= ExtendedEncoding::kSignBit;
            }
            return {a, b};
        }
    }
}

template <typename HardOp, typename SoftOp>
Check binaryCheck(const char* name, HardOp hardOp, SoftOp softOp) {
    return {name, [hardOp, softOp](Operands& operands) {
                // Named copies: clang 14 cannot capture structured bindings.
                const auto operandsPair = operandPair(operands);
                const ExtendedEncoding a = operandsPair.first;
                const ExtendedEncoding b = operandsPair.second;
                return differ(hardOp(hard(a), hard(b)).encoding(),
                              softOp(soft(a), soft(b)).encoding(),
                              [&] { return describe(a) + " " + describe(b); });
            }};
}

inline std::string ordering(std::partial_ordering order, bool equal) {
    const char* name = order == std::partial_ordering::less         ? "less"
                       : order == std::partial_ordering::greater    ? "greater"
                       : order == std::partial_ordering::equivalent ? "equal"
                                                                    : "unordered";
    return std::string(name) + (equal ? " ==" : " !=");
}

// A finite value whose truncation lies in the 64-bit range.
inline ExtendedEncoding truncatable(Operands& operands) {
    for (;;) {
        ExtendedEncoding e = operands.random()() % 2 == 0 ? operands.any() : operands.bits();
        if (e.exponent() > ExtendedEncoding::kBias + 62 &&
            e.exponent() < ExtendedEncoding::kMaxExponent) {
            // Scale into range, keeping the significand.
            e.signExponent =
                static_cast<std::uint16_t>((e.signExponent & ExtendedEncoding::kSignBit) |
                                           (ExtendedEncoding::kBias + operands.random()() % 63));
        }
        if (e.exponent() != ExtendedEncoding::kMaxExponent) {
            return e;
        }
    }
}

// A canonical decimal text as the number reader hands on: digits and a
// power of ten, from far below to far beyond the format's range.
inline std::string decimalText(Operands& operands) {
    Random& random = operands.random();
    std::string text;
    const std::uint64_t digits = random() % 40 + 1;
    for (std::uint64_t i = 0; i < digits; ++i) {
        text += static_cast<char>('0' + (i == 0 ? random() % 9 + 1 : random() % 10));
    }
    if (random() % 4 == 0) {
        // A tie of the 64-bit rounding, or next to one: an odd 65-bit
        // integer times 2^s, written out exactly as m x 5^-s x 10^s.
        __extension__ using Uint128 = unsigned __int128;
        const Uint128 m = (Uint128{1} << 64) | random() | 1;
        const int s = static_cast<int>(random() % 53) - 26;
        Uint128 exact = m + static_cast<Uint128>(random() % 3) - 1;
        exact = s >= 0 ? exact << s : exact;
        for (int i = s; i < 0; ++i) {
            exact *= 5;
        }
        std::string digits;
        for (; exact != 0; exact /= 10) {
            digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(exact % 10)));
        }
        return digits + "e" + std::to_string(s < 0 ? s : 0);
    }
    long long scale = 0;
    switch (random() % 3) {
        case 0:
            scale = static_cast<long long>(random() % 61) - 30;
            break;
        case 1:
            scale = static_cast<long long>(random() % 1001) - 500;
            break;
        default:
            scale = static_cast<long long>(random() % 10001) - 5000;
            break;
    }
    return text + "e" + std::to_string(scale);
}

// Every operation the core performs on the format.
inline std::vector<Check> checks() {
    return {
        binaryCheck("add", std::plus<HardExtended>(), std::plus<SoftExtended>()),
        binaryCheck("subtract", std::minus<HardExtended>(), std::minus<SoftExtended>()),
        binaryCheck("multiply", std::multiplies<HardExtended>(), std::multiplies<SoftExtended>()),
        binaryCheck("divide", std::divides<HardExtended>(), std::divides<SoftExtended>()),
        {"compare",
         [](Operands& operands) {
             // Named copies: clang 14 cannot capture structured bindings.
             const auto operandsPair = operandPair(operands);
             const ExtendedEncoding a = operandsPair.first;
             const ExtendedEncoding b = operandsPair.second;
             return differ(ordering(hard(a) <=> hard(b), hard(a) == hard(b)),
                           ordering(soft(a) <=> soft(b), soft(a) == soft(b)),
                           [&] { return describe(a) + " " + describe(b); });
         }},
        {"negate",
         [](Operands& operands) {
             const ExtendedEncoding a = operands.any();
             return differ((-hard(a)).encoding(), (-soft(a)).encoding(),
                           [&] { return describe(a); });
         }},
        {"from integer",
         [](Operands& operands) {
             std::uint64_t bits = operands.random()();
             bits >>= operands.random()() % 64;
             const auto signedValue = static_cast<std::int64_t>(bits);
             const auto small = static_cast<std::int32_t>(bits);
             const std::string hardResults = text(HardExtended(bits).encoding()) + " " +
                                             text(HardExtended(signedValue).encoding()) + " " +
                                             text(HardExtended(small).encoding());
             const std::string softResults = text(SoftExtended(bits).encoding()) + " " +
                                             text(SoftExtended(signedValue).encoding()) + " " +
                                             text(SoftExtended(small).encoding());
             return differ(hardResults, softResults, [&] { return std::to_string(bits); });
         }},
        {"from double",
         [](Operands& operands) {
             const double value = operands.random()() % 2 == 0
                                      ? marks::bitCast<double>(operands.random()())
                                      : soft(operands.any()).toDouble();
             return differ(HardExtended(value).encoding(), SoftExtended(value).encoding(),
                           [&] { return text(value); });
         }},
        {"to double",
         [](Operands& operands) {
             const ExtendedEncoding a =
                 operands.random()() % 2 == 0 ? operands.tie() : operands.any();
             return differ(DoubleBits{hard(a).toDouble()}, DoubleBits{soft(a).toDouble()},
                           [&] { return describe(a); });
         }},
        {"truncate",
         [](Operands& operands) {
             const ExtendedEncoding a = truncatable(operands);
             return differ(hard(a).truncate(), soft(a).truncate(), [&] { return describe(a); });
         }},
        {"write 18 digits",
         [](Operands& operands) {
             ExtendedEncoding a = operands.any();
             if (a.exponent() == ExtendedEncoding::kMaxExponent) {
                 a = operands.quotient();
             }
             return differ(hard(a).toScientific(17), soft(a).toScientific(17),
                           [&] { return describe(a); });
         }},
        {"read decimal",
         [](Operands& operands) {
             const std::string decimal = decimalText(operands);
             return differ(HardExtended::fromDecimal(decimal).encoding(),
                           SoftExtended::fromDecimal(decimal).encoding(), [&] { return decimal; });
         }},
    };
}

}  // namespace marks::differential

#endif
