// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/NumberCell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "platform/Cp1251Literal.h"

namespace marks {
namespace {

// Runs cell texts through NumberCell::read in two parameterised suites. The first lists texts that
// become numbers, each with the exact double and the display format expected; the second lists
// texts for which read must return an empty optional. Each case carries its own decimal separator
// and passes it to read, so the cases share no state and can run in any order.
struct NumberCase {
    const char* name;
    const char* text;
    char separator;
    double value;
    // Written with a full stop whatever the separator is: "4,50" read with a comma gives "0.00".
    const char* format;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class NumberCellNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberCellNumbers, KeepTheValueAndShowTheTextsDigits) {
    const NumberCase& c = GetParam();
    const std::optional<NumberCell> cell = NumberCell::read(c.text, c.separator);
    // Stops the test here on a refused text, since the lines below dereference the optional.
    ASSERT_TRUE(cell.has_value());
    // Compared without tolerance, so "4,33" must give the very double that the literal 4.33 gives.
    EXPECT_EQ(cell->value(), c.value);
    // Negative zero equals zero, so the comparison above would let "-0" through with its sign.
    EXPECT_FALSE(std::signbit(cell->value()) && c.value == 0) << "a zero keeps no sign";
    EXPECT_EQ(cell->format(), c.format);
}

// The format repeats the digits as written: "007" gives "000", and "1,50e3" keeps its zero as
// "0.00E-0". Exponent formats have one digit before the point, so "12E3" needs one decimal,
// "0.0E-0". The 31 decimals of "ManyDecimals" switch to the exponent form too.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberCellNumbers,
    ::testing::Values(
        NumberCase{"Mark", "5", ',', 5, "0"}, NumberCase{"Decimal", "4,5", ',', 4.5, "0.0"},
        NumberCase{"TrailingZero", "4,50", ',', 4.5, "0.00"},
        NumberCase{"Average", "4,33", ',', 4.33, "0.00"},
        NumberCase{"FifteenDigits", "4,33333333333333", ',', 4.33333333333333, "0.00000000000000"},
        NumberCase{"LargestExact", "123456789012345", ',', 123456789012345.0, "0"},
        NumberCase{"ZerosAfterFifteenDigits", "1234567890123450", ',', 1234567890123450.0, "0"},
        NumberCase{"Spaces", "  4,5 ", ',', 4.5, "0.0"}, NumberCase{"Plus", "+3", ',', 3, "0"},
        NumberCase{"Negative", "-2,5", ',', -2.5, "0.0"},
        NumberCase{"SeparatorLast", "5,", ',', 5, "0"},
        NumberCase{"SeparatorFirst", ",5", ',', 0.5, "#.0"},
        NumberCase{"SeparatorAlone", ",", ',', 0, "0"},
        NumberCase{"LeadingZeros", "007", ',', 7, "000"},
        NumberCase{"LeadingZerosAndDecimals", "00,50", ',', 0.5, "00.00"},
        NumberCase{"NegativeZero", "-0", ',', 0, "0"},
        NumberCase{"ZeroWithDecimals", "0,00", ',', 0, "0.00"},
        NumberCase{"Exponent", "1E2", ',', 100, "0E-0"},
        NumberCase{"EmptyExponent", "1E", ',', 1, "0E-0"},
        NumberCase{"SmallExponent", "1,2E-5", ',', 1.2e-5, "0.0E-0"},
        NumberCase{"UnnormalisedMantissa", "12E3", ',', 12000, "0.0E-0"},
        NumberCase{"WrittenZerosShown", "1,50e3", ',', 1500, "0.00E-0"},
        NumberCase{"LargestTaken", "9,99E307", ',', 9.99e307, "0.00E-0"},
        NumberCase{"SmallestTaken", "1E-307", ',', 1e-307, "0E-0"},
        NumberCase{"ManyDecimals", "0,0000000000000000000000000000001", ',', 1e-31, "0E-0"},
        NumberCase{"FullStop", "4.5", '.', 4.5, "0.0"}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

struct TextCase {
    const char* name;
    // A std::string because the town's text is built by Cp1251Literal.
    std::string text;
    char separator;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class NumberCellTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberCellTexts, StayTexts) {
    const TextCase& c = GetParam();
    EXPECT_FALSE(NumberCell::read(c.text, c.separator).has_value());
}

// Several texts sit just past a limit that the first suite accepts: "1234567890123456" needs a
// sixteenth digit where "1234567890123450" ends in a zero, and "1E308" lies above the accepted
// "9,99E307". Spaces around a number are accepted there, but the one inside "1 000" is not.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberCellTexts,
    ::testing::Values(
        // What the program itself does not read as a number.
        TextCase{"Empty", "", ','}, TextCase{"Dash", "-", ','},
        TextCase{"OtherSeparator", "4.5", ','}, TextCase{"CommaUnderFullStop", "4,5", '.'},
        TextCase{"Thousands", "1 000", ','}, TextCase{"Tab", "\t4", ','},
        TextCase{"Town", Cp1251Literal{u8"Калтан"}.str(), ','},
        // "№ 7": the number sign is 0xB9 in Windows-1251.
        TextCase{"NumberSign", "\xB9 7", ','}, TextCase{"Hexadecimal", "0x10", ','},
        TextCase{"Quoted", "\"5\"", ','}, TextCase{"Apostrophe", "'5", ','},
        // Read, but a spreadsheet could not show them back as written.
        TextCase{"SixteenDigits", "1234567890123456", ','},
        TextCase{"LongDecimals", "3,14159265358979323846", ','},
        TextCase{"BeyondTheRange", "1E308", ','}, TextCase{"BelowTheRange", "1E-308", ','},
        TextCase{"FarBeyond", "1E400", ','}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marks
