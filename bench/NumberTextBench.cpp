// SPDX-License-Identifier: GPL-3.0-or-later
// NumberToText and TextToNumber against the C library's own conversions of
// the same values, run under "C" in the same process; the ratios are printed
// at the end.

#include <benchmark/benchmark.h>

#include <locale.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "RatioReporter.h"
#include "arithmetic/FloatArithmetic.h"
#include "statistics/NumberText.h"

namespace {

using marks::Extended;

// A multiple of four, so each of the four kinds of value below gets 1024 places.
constexpr std::size_t kValueCount = 4096;

// What the program converts: marks, student and district averages, and long
// quotients of larger sums.
std::vector<Extended> typicalValues() {
    // The fixed seed makes every run of one build convert the same values, so that runs can be
    // compared.
    std::mt19937_64 random(1);
    std::vector<Extended> values;
    values.reserve(kValueCount);
    while (values.size() < kValueCount) {
        // Each pass adds exactly one value, so the size itself steps through the four cases in
        // turn.
        switch (values.size() % 4) {
            case 0:
                values.push_back(static_cast<Extended>(random() % 5 + 1));
                break;
            case 1:
                // An average as a full extended quotient: a sum of 22 over 6 marks gives 3.666...,
                // which has no short decimal form. Adding 1 to the remainder keeps the divisor
                // from being zero.
                values.push_back(marks::divide(static_cast<double>(random() % 30 + 1),
                                               static_cast<std::int32_t>(random() % 6 + 1)));
                break;
            case 2:
                // This value goes through text and back: the quotient is written, cut, read again
                // and rounded to a double. Writing and reading must use the same separator.
                values.push_back(marks::roundToDouble(marks::TextToNumber(
                    marks::CutText(marks::NumberToText(
                                       marks::divide(static_cast<double>(random() % 60 + 1),
                                                     static_cast<std::int32_t>(random() % 12 + 1)),
                                       '.'),
                                   3),
                    '.')));
                break;
            default:
                // Sums from 0 to 99999 over divisors from 1 to 997, so a zero can occur here,
                // unlike in the other quotients.
                values.push_back(marks::divide(static_cast<double>(random() % 100000),
                                               static_cast<std::int32_t>(random() % 997 + 1)));
                break;
        }
    }
    return values;
}

const std::vector<Extended>& values() {
    // Built once on first use, so NumberToText and snprintf are given the same values.
    static const std::vector<Extended> cached = typicalValues();
    return cached;
}

const std::vector<std::string>& texts() {
    static const std::vector<std::string> cached = [] {
        std::vector<std::string> written;
        for (const Extended value : values()) {
            // The point is used because strtold reads these same texts under the "C" locale, where
            // a comma would end the number early.
            written.push_back(marks::NumberToText(value, '.'));
        }
        return written;
    }();
    return cached;
}

void BM_NumberToText(benchmark::State& state) {
    for (auto _ : state) {
        for (const Extended value : values()) {
            benchmark::DoNotOptimize(marks::NumberToText(value, '.'));
        }
    }
    // One iteration converts the whole set, so the item rate counts single conversions, not
    // passes.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValueCount));
}
BENCHMARK(BM_NumberToText);

// The C library's own type for the baseline: the same bits where long double
// is the extended format, else the nearest double.
using LibraryFloat = std::conditional_t<MARKS_HAS_HARD_EXTENDED, long double, double>;

LibraryFloat libraryValue(Extended value) {
    if constexpr (MARKS_HAS_HARD_EXTENDED) {
        const marks::ExtendedEncoding encoding = value.encoding();
        unsigned char bytes[sizeof(LibraryFloat)] = {};
        // The significand comes first and the sign with the exponent directly after it, as the x87
        // unit lays out its format in memory. The array starts zeroed because long double is
        // usually larger than these two fields, and the rest is padding.
        std::memcpy(bytes, &encoding.significand, sizeof encoding.significand);
        std::memcpy(bytes + sizeof encoding.significand, &encoding.signExponent,
                    sizeof encoding.signExponent);
        LibraryFloat result;
        std::memcpy(&result, bytes, sizeof result);
        return result;
    } else {
        return value.toDouble();
    }
}

void BM_SnprintfBaseline(benchmark::State& state) {
    std::vector<LibraryFloat> library;
    for (const Extended value : values()) {
        // Converted before the timed loop, so that the loop measures snprintf alone.
        library.push_back(libraryValue(value));
    }
    // The L must agree with LibraryFloat, which the same macro selects; a mismatch between format
    // and argument is undefined behaviour.
    const char* format = MARKS_HAS_HARD_EXTENDED ? "%.17Lg" : "%.17g";
    const locale_t classic = newlocale(LC_ALL_MASK, "C", nullptr);
    // snprintf takes its decimal separator from the current locale. uselocale changes that for
    // this thread only.
    const locale_t previous = uselocale(classic);
    char buffer[64];
    for (auto _ : state) {
        for (const LibraryFloat value : library) {
            benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, format, value));
            benchmark::ClobberMemory();
        }
    }
    // The earlier locale goes back first, since a locale must not be freed while the thread still
    // uses it.
    uselocale(previous);
    freelocale(classic);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValueCount));
}
BENCHMARK(BM_SnprintfBaseline);

void BM_TextToNumber(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& text : texts()) {
            benchmark::DoNotOptimize(marks::TextToNumber(text, '.'));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValueCount));
}
BENCHMARK(BM_TextToNumber);

void BM_StrtoldBaseline(benchmark::State& state) {
    const locale_t classic = newlocale(LC_ALL_MASK, "C", nullptr);
    for (auto _ : state) {
        for (const std::string& text : texts()) {
            // strtold_l takes the locale as an argument, so the thread's own locale needs no
            // switching or restoring here. The null pointer means that the place where reading
            // stopped is not reported.
            benchmark::DoNotOptimize(strtold_l(text.c_str(), nullptr, classic));
        }
    }
    freelocale(classic);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValueCount));
}
BENCHMARK(BM_StrtoldBaseline);

}  // namespace

namespace marks::bench {

// The second string of each side is the name BENCHMARK registers, taken from the function's name,
// so a renamed benchmark must be renamed here too.
std::vector<RatioReporter::Pair> benchmarkRatios() {
    return {
        {{"NumberToText", "BM_NumberToText"}, {"snprintf", "BM_SnprintfBaseline"}},
        {{"TextToNumber", "BM_TextToNumber"}, {"strtold", "BM_StrtoldBaseline"}},
    };
}

}  // namespace marks::bench
