// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/NumberText.h"

#include <gtest/gtest.h>

#include "ExtendedReference.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "arithmetic/EInvalidOp.h"
#include "arithmetic/FloatArithmetic.h"
#include "platform/DecimalSeparator.h"
#include "platform/EConvertError.h"

namespace marks {
namespace {

// Cases are written with the comma as the separator and the full stop as the
// character that is not the separator; under the full stop the two swap.
std::string localize(std::string_view text, char separator) {
    // Every character is mapped one for one, so the length stays the same and a cut at a given
    // count falls at the same place under both separators.
    std::string result(text);
    if (separator == '.') {
        for (char& c : result) {
            // The swap goes both ways in one pass, and the else keeps a character just turned into
            // a full stop from being turned back. The refused "4.5" becomes "4,5" under the full
            // stop, so it stays a case of the wrong separator.
            if (c == ',') {
                c = '.';
            } else if (c == '.') {
                c = ',';
            }
        }
    }
    return result;
}

bool sameExtended(Extended a, Extended b) {
    return SameExtended(a, b);
}

// The text goes in by its length, not up to a NUL, so a case with an embedded NUL yields a message
// that holds the NUL as well.
std::string refusal(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

const char kSeparators[] = {',', '.'};

// GoogleTest allows only letters, digits and underscores in the name of a parameterised test, so
// the separator is spelled out instead of being appended itself.
std::string separatorName(char separator) {
    return separator == ',' ? "Comma" : "FullStop";
}

// --- writing ---------------------------------------------------------------

struct WriteCase {
    // Becomes the first part of the test's name, so it must be unique within its table and made of
    // letters and digits.
    const char* name;
    Extended value;
    // Held in the comma form; the test passes it through localize before comparing.
    const char* text;
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter; without
// it the struct would be printed as raw bytes.
void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name << " -> " << c.text;
}

// Returned by value, which is enough because ValuesIn copies the elements out of the temporary
// vector.
std::vector<WriteCase> writeCases() {
    // In Double arithmetic 0.1 + 0.2 gives 0.30000000000000004. The stray 4 is the 17th digit, so
    // rounding to 15 digits drops it and "0,3" is expected.
    const Extended sumOfTenthAndFifth =
        addToSum(addToSum(0.0, TextToNumber("0,1", ',')), TextToNumber("0,2", ','));
    // The rows pin where the form changes: 0.0001 and 1e14 are plain, while 0.00001 and 1e15 take
    // an E. The choice follows the rounded digits: 999999999999999.5 has a 5 as its 16th digit,
    // carries to 10^15 and so becomes "1E15". Trailing zeros of the fraction are dropped, as when
    // 9.9999999999999999 carries to "10". Magnitudes below the smallest normal Extended give "0"
    // without a sign, while the smallest normal itself is still written in full.
    return {
        {"Five", 5, "5"},
        {"FourAndAHalf", 4.5_x, "4,5"},
        {"Half", 0.5_x, "0,5"},
        {"Hundred", 100, "100"},
        {"SixteenFifths", divide(16, 5), "3,2"},
        {"ThirteenThirds", divide(13, 3), "4,33333333333333"},
        {"TwoThirds", divide(2, 3), "0,666666666666667"},
        {"HundredSixths", divide(100, 6), "16,6666666666667"},
        {"MinusSevenThirds", divide(-7, 3), "-2,33333333333333"},
        {"DoubleNearestFourPointThree", 4.3, "4,3"},
        {"DoubleSumOfTenthAndFifth", sumOfTenthAndFifth, "0,3"},
        {"CarryThroughNines", 9.9999999999999999_x, "10"},
        {"TenThousandth", 0.0001_x, "0,0001"},
        {"TwelveMillionths", 0.000012_x, "1,2E-5"},
        {"HundredThousandth", 0.00001_x, "1E-5"},
        {"FifteenDigits", 123456789012345.0_x, "123456789012345"},
        {"TenToTheFifteen", 1e15_x, "1E15"},
        {"SixteenDigits", 1234567890123456.0_x, "1,23456789012346E15"},
        // Edges.
        {"Zero", 0.0_x, "0"},
        {"NegativeZero", -0.0_x, "0"},
        {"Subnormal", Extended::denormMin(), "0"},
        {"NegativeSubnormal", -Extended::min() / 2, "0"},
        {"SmallestNormal", Extended::min(), "3,36210314311209E-4932"},
        {"LargestExtended", Extended::max(), "1,18973149535723E4932"},
        {"LargestDouble", std::numeric_limits<double>::max(), "1,79769313486232E308"},
        {"AllNines", 999999999999999.0_x, "999999999999999"},
        {"NinesThenHalfCarryIntoE", 999999999999999.5_x, "1E15"},
        {"TenToTheFourteen", 1e14_x, "100000000000000"},
        {"IntegerPartFilledWithZeros", 120000.0_x, "120000"},
        {"SmallPlain", 0.00015_x, "0,00015"},
        {"NegativeHalf", -0.5_x, "-0,5"},
        {"NegativeLarge", -1e20_x, "-1E20"},
        {"NegativeSmallE", -1.25e-10_x, "-1,25E-10"},
        {"LongE", 1.5e100_x, "1,5E100"},
        {"CarryOutOfFirstDigitInE", 9.999999999999999e20_x, "1E21"},
        {"EighteenDigitRoundingCarries", 9.999999999999999999e20_x, "1E21"},
        {"EighteenDigitRoundingCarriesToOne", 0.9999999999999999999_x, "1"},
        {"EighteenDigitRoundingCarriesIntoE", 999999999999999999.9375_x, "1E18"},
        {"EighteenDigitRoundingCarriesToPlain", 0.009999999999999999999_x, "0,01"},
        {"TinyMantissaNegativeExponent", 1e-1000_x, "1E-1000"},
        // The 18-digit rounding makes the 16th digit a 5, so the half up on
        // it goes the other way from one rounding to 15 digits.
        {"HalfUpAfterEighteenDigits", 1.234567890123454999_x, "1,23456789012346"},
        {"SixteenthDigitBelowFive", 1.2345678901234549_x, "1,23456789012345"},
        {"SixteenthDigitFive", 1.2345678901234550_x, "1,23456789012346"},
    };
}

// The tuple's order is that of the generators passed to Combine; the structured binding in the
// test and the std::get indices in the name generator rely on it.
class NumberToTextTable : public testing::TestWithParam<std::tuple<WriteCase, char>> {};

TEST_P(NumberToTextTable, WritesTheText) {
    const auto& [c, separator] = GetParam();
    EXPECT_EQ(NumberToText(c.value, separator), localize(c.text, separator));
}

// Combine pairs each row with both separators, so one added row gives two tests.
INSTANTIATE_TEST_SUITE_P(Examples, NumberToTextTable,
                         testing::Combine(testing::ValuesIn(writeCases()),
                                          testing::ValuesIn(kSeparators)),
                         [](const testing::TestParamInfo<NumberToTextTable::ParamType>& info) {
                             // Joins the two parts, for example FiveComma and FiveFullStop. Two
                             // tests with the same name would be rejected by GoogleTest.
                             return std::string(std::get<0>(info.param).name) +
                                    separatorName(std::get<1>(info.param));
                         });

// --- reading ---------------------------------------------------------------

struct ReadCase {
    const char* name;
    const char* text;
    // One value serves both separators, since only the text is localized.
    Extended value;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << "'" << c.text << "' -> " << c.value;
}

// A mantissa needs a digit or a separator, so "," reads as 0, and an exponent without digits
// counts as 0. Fraction digits lower the scale: "12,5E-3" is 125 times 10 to the -4, or 0.0125.
// Exponent digits are taken while the value so far is below 500: "1E599" passes since 59 is below
// it, "1E-4999" since 499 is, and leading zeros do not use up the allowance. "0E4999" is accepted
// because a zero mantissa cannot leave the range.
const ReadCase kReadCases[] = {
    {"Five", "5", 5},
    {"FourAndAHalf", "4,5", 4.5_x},
    {"SpacesAround", "   4,5  ", 4.5_x},
    {"PlusSign", "+3", 3},
    {"MinusSign", "-2,5", -2.5_x},
    {"SeparatorLast", "5,", 5},
    {"SeparatorFirst", ",5", 0.5_x},
    {"SeparatorAlone", ",", 0},
    {"Exponent", "1E2", 100},
    {"LowerCaseNegativeExponent", "2,5e-1", 0.25_x},
    {"ExponentWithoutDigits", "1E", 1},
    // Edges.
    {"ExponentPlus", "1e+2", 100},
    {"ExponentSignWithoutDigits", "3E-", 3},
    {"SignedSeparatorFirst", "-,5", -0.5_x},
    {"SeparatorThenExponent", ",E5", 0},
    {"NegativeZero", "-0", -0.0_x},
    {"LeadingZeros", "0007,50", 7.5_x},
    {"Tenth", "0,1", 0.1_x},
    {"ThirteenThirdsText", "4,33333333333333", 4.33333333333333_x},
    {"NineteenDigits", "9999999999999999999", 9999999999999999999.0_x},
    {"ManyDigitsRoundedOnce", "1,00000000000000000000000000001", 1.0_x},
    {"ExponentLeadingZeros", "1E0000000002", 100},
    {"FourDigitExponentUnder500", "1E-4999", 0},
    {"ThreeDigitExponent", "1E599", 1e599_x},
    {"FourDigitExponentWithinRange", "1E4932", 1e4932_x},
    {"LargestExtendedText", "1,18973149535723176502E4932", Extended::max()},
    {"ZeroWithHugeExponent", "0E4999", 0},
    {"ScaleBeyondExactRange", "123456789E-40", 123456789e-40_x},
    {"ExponentAndFraction", "12,5E-3", 0.0125_x},
};

class TextToNumberTable : public testing::TestWithParam<std::tuple<ReadCase, char>> {};

TEST_P(TextToNumberTable, ReadsTheValue) {
    const auto& [c, separator] = GetParam();
    const Extended value = TextToNumber(localize(c.text, separator), separator);
    // Near misses matter here: the comparison is between Extended values without a tolerance, so a
    // reader that is off by one unit in the last place is caught.
    EXPECT_TRUE(sameExtended(value, c.value)) << value << " instead of " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Examples, TextToNumberTable,
                         testing::Combine(testing::ValuesIn(kReadCases),
                                          testing::ValuesIn(kSeparators)),
                         [](const testing::TestParamInfo<TextToNumberTable::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    separatorName(std::get<1>(info.param));
                         });

// The smallest normal Extended is about 3.4E-4932 and the smallest subnormal about 3.6E-4951.
// 1E-4940 lies between them and must survive as a subnormal, while 1E-4999 is far below both and
// becomes zero, keeping its minus sign. Neither is refused, unlike a text that is too large.
TEST(TextToNumber, ValuesTooSmallForAnExtendedReadAsNearlyZero) {
    for (const char separator : kSeparators) {
        const Extended subnormal = TextToNumber("1E-4940", separator);
        EXPECT_GT(subnormal, 0);
        EXPECT_LT(subnormal, Extended::min());
        EXPECT_TRUE(sameExtended(TextToNumber("-1E-4999", separator), -0.0_x));
    }
}

// --- refusing --------------------------------------------------------------

struct ErrorCase {
    const char* name;
    // A std::string, unlike the other tables' pointers, because one case contains a NUL. A plain
    // pointer would end there and leave "4,5", which is valid.
    std::string text;
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << "'" << c.text << "'";
}

// Two different limits are covered. In "1E5000" the exponent reaches 500 after three digits, so
// the last 0 is left over; that is an error of form, and "0E5000" is refused too although its
// value would be zero. "1E4999" is well formed but too large, and "1,2E4932" is just above the
// largest Extended, about 1.19E4932. The text with the byte A0 is written as two literals because
// a hexadecimal escape would otherwise take the following 5 as another digit.
const ErrorCase kErrorCases[] = {
    {"Empty", ""},
    {"SpacesOnly", "   "},
    {"SignAlone", "-"},
    {"PlusAlone", "+"},
    {"OtherSeparator", "4.5"},
    {"ThousandsSeparator", "1 000"},
    {"LeadingTab", "\t4,5"},
    {"TrailingTab", "4,5\t"},
    {"TwoSeparators", "1,2,3"},
    {"TwoSigns", "+-1"},
    {"SpaceAfterSign", "- 1"},
    {"ExponentWithoutMantissa", "E5"},
    {"SignThenExponent", "-e1"},
    {"TwoExponents", "1E2E3"},
    {"FractionalExponent", "1e1,5"},
    {"DoubleExponentSign", "1e--1"},
    {"DigitLeftOverPast500", "1E5000"},
    {"DigitLeftOverPast500Negative", "1E-9999"},
    {"DigitLeftOverAt500", "1E-5000"},
    {"DigitLeftOverAt500ZeroMantissa", "0E5000"},
    {"BeyondTheExtendedRange", "1,2E4932"},
    {"FarBeyondTheExtendedRange", "1E4999"},
    {"Hexadecimal", "0x10"},
    {"Infinity", "inf"},
    {"NotANumber", "nan"},
    {"TrailingLetter", "5a"},
    {"EmbeddedNul", std::string("4,5\0", 4)},
    {"NonBreakingSpace",
     "\xA0"
     "5"},
};

class TextToNumberRefusal : public testing::TestWithParam<std::tuple<ErrorCase, char>> {};

TEST_P(TextToNumberRefusal, RefusesWithTheWholeTextInTheMessage) {
    const auto& [c, separator] = GetParam();
    // The message must quote the text as it was passed in, so the localized form is used for both
    // the call and the expectation.
    const std::string text = localize(c.text, separator);
    try {
        TextToNumber(text, separator);
        // Reached only when the call returns normally; without it an accepted text would let the
        // test pass unnoticed.
        ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.message(), refusal(text));
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, TextToNumberRefusal,
                         testing::Combine(testing::ValuesIn(kErrorCases),
                                          testing::ValuesIn(kSeparators)),
                         [](const testing::TestParamInfo<TextToNumberRefusal::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    separatorName(std::get<1>(info.param));
                         });

// The messages are spelled out in full here instead of being built by refusal, so a slip in that
// helper cannot hide a wrong wording. The third case shows that outer spaces are kept in the
// quoted text.
TEST(TextToNumber, RefusalMessagesReadExactly) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "'' is not a valid floating point value"},
        {"4.5", "'4.5' is not a valid floating point value"},
        {" 1 000 ", "' 1 000 ' is not a valid floating point value"},
    };
    for (const auto& [text, message] : cases) {
        try {
            TextToNumber(text, ',');
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& error) {
            // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
            EXPECT_STREQ(error.what(), message);
        }
    }
}

// --- the separator ---------------------------------------------------------

// Puts the process-wide separator back, whatever a test did to it.
class SeparatorRestorer {
  public:
    SeparatorRestorer() : saved_(DecimalSeparator::current()) {}
    // Runs on every way out of the scope, including the early return of a failed ASSERT and an
    // exception.
    ~SeparatorRestorer() { DecimalSeparator::set(saved_); }
    // A copy would write the saved separator back a second time, at the end of its own lifetime,
    // so copying is ruled out.
    SeparatorRestorer(const SeparatorRestorer&) = delete;
    SeparatorRestorer& operator=(const SeparatorRestorer&) = delete;

  private:
    char saved_;
};

// Holds only while nothing earlier in the same process has left another separator behind, which is
// why the tests below that set it create a SeparatorRestorer first.
TEST(DecimalSeparator, IsTheFullStopUntilSet) {
    EXPECT_EQ(DecimalSeparator::current(), '.');
}

TEST(DecimalSeparator, TakesTheLocaleSymbolOnlyWhenItIsOneCharacter) {
    const SeparatorRestorer restorer;
    // One character means one byte here: the two-byte symbol falls back to the full stop, as do
    // the empty and the doubled one, while the single byte B7 is taken as it is.
    const std::pair<std::string_view, char> cases[] = {
        {",", ','}, {".", '.'}, {"", '.'}, {",,", '.'}, {"\xD9\xAB", '.'}, {"\xB7", '\xB7'},
    };
    for (const auto& [symbol, expected] : cases) {
        // Starts from a separator other than the expected one, so a call that changed nothing
        // would fail. For the empty symbol it starts at the comma and must end at the full stop,
        // which shows that the fallback is a reset and not the previous setting.
        DecimalSeparator::set(expected == '.' ? ',' : '.');
        DecimalSeparator::setFromLocaleSymbol(symbol);
        EXPECT_EQ(DecimalSeparator::current(), expected) << symbol;
    }
}

TEST(DecimalSeparator, ConversionsFollowTheCurrentSetting) {
    // Declared before the first change, so the setting found on entry is the one put back.
    const SeparatorRestorer restorer;
    DecimalSeparator::setFromLocaleSymbol(",");
    // Called without a separator, the conversions use the process-wide one at the time of the
    // call.
    EXPECT_EQ(NumberToText(4.5_x), "4,5");
    EXPECT_EQ(TextToNumber("4,5"), 4.5_x);
    EXPECT_THROW(TextToNumber("4.5"), EConvertError);
    DecimalSeparator::setFromLocaleSymbol(".");
    EXPECT_EQ(NumberToText(4.5_x), "4.5");
    EXPECT_EQ(TextToNumber("4.5"), 4.5_x);
    EXPECT_THROW(TextToNumber("4,5"), EConvertError);
}

TEST(DecimalSeparator, TextWrittenUnderOneSeparatorIsRefusedUnderTheOther) {
    // The written form of each value contains a separator, even with an exponent, as in "1,5E-7"
    // and "2,5E20". A whole number such as 100 would be written without one and read under both.
    const Extended values[] = {4.5_x, divide(13, 3), -0.25_x, 1.5e-7_x, 2.5e20_x};
    for (const Extended value : values) {
        for (const char written : kSeparators) {
            const char read = written == ',' ? '.' : ',';
            const std::string text = NumberToText(value, written);
            EXPECT_THROW(TextToNumber(text, read), EConvertError) << text;
        }
    }
}

// The process locale (which Qt sets from the environment) must not leak into
// the conversions.
TEST(NumberText, IgnoresTheProcessLocale) {
    // With a null argument setlocale only reports the current locale. The result is copied because
    // later calls may overwrite the buffer it points to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    bool commaLocale = false;
    // The last two as Windows names them.
    for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "ru_RU.utf8", "de_DE.utf8",
                             "Russian_Russia.1251", "German_Germany.1252"}) {
        // Being able to set the locale is not enough: its decimal point is checked too, as the
        // test proves nothing unless the C library really uses a comma. A failed call leaves the
        // locale as it was.
        if (std::setlocale(LC_ALL, name) != nullptr &&
            std::string_view(std::localeconv()->decimal_point) == ",") {
            commaLocale = true;
            break;
        }
    }
    if (!commaLocale) {
        // An attempt may have succeeded with a locale whose decimal point is not a comma, so the
        // original is restored before the skip returns from the test.
        std::setlocale(LC_ALL, saved.c_str());
        GTEST_SKIP() << "no locale with a comma separator can be set";
    }
    // The conversions run while the comma locale is in force, but their results are only stored;
    // the checks wait until the locale is back, so no failed check can leave it changed.
    const Extended third = divide(1, 3);
    const std::string writtenFullStop = NumberToText(third, '.');
    const std::string writtenComma = NumberToText(2.5e-20_x, ',');
    const Extended readFullStop = TextToNumber("12.5", '.');
    // The scaling power is -102, two below the exponent for the two fraction digits, far outside
    // the -27 to 27 that the short exact calculation covers.
    const Extended readSlowPath = TextToNumber("1.25E-100", '.');
    // The lambda turns the expected exception into a result, so it cannot jump over the restoring
    // of the locale. A reader that followed the locale would accept this text and give false.
    const bool commaRefused = [] {
        try {
            TextToNumber("4,5", '.');
        } catch (const EConvertError&) {
            return true;
        }
        return false;
    }();
    std::setlocale(LC_ALL, saved.c_str());

    EXPECT_EQ(writtenFullStop, "0.333333333333333");
    EXPECT_EQ(writtenComma, "2,5E-20");
    EXPECT_EQ(readFullStop, 12.5_x);
    EXPECT_EQ(readSlowPath, 1.25e-100_x);
    EXPECT_TRUE(commaRefused);
}

// --- cutting and the worked example ----------------------------------------

struct CutCase {
    const char* text;
    // Counts characters, with the separator and a minus sign included.
    std::size_t count;
    const char* cut;
};

// Cutting works on the text alone: "0,666666666666667" to 4 gives "0,66" and not "0,67", and the
// minus sign costs "-2,33333333333333" a digit. "1,5E-5" cut to 3 loses its exponent and becomes a
// different number. A count beyond the length returns the whole text.
const CutCase kCutCases[] = {
    {"4,33333333333333", 4, "4,33"},
    {"4,33333333333333", 3, "4,3"},
    {"0,666666666666667", 4, "0,66"},
    {"-2,33333333333333", 4, "-2,3"},
    {"12345", 4, "1234"},
    {"", 4, ""},
    {"5", 4, "5"},
    {"4,5", 3, "4,5"},
    {"4,5", 0, ""},
    {"1,5E-5", 3, "1,5"},
};

TEST(CutText, TakesCharactersFromTheLeftWithoutRounding) {
    for (const char separator : kSeparators) {
        for (const CutCase& c : kCutCases) {
            EXPECT_EQ(CutText(localize(c.text, separator), c.count), localize(c.cut, separator))
                << c.text << " cut to " << c.count;
        }
    }
}

TEST(NumberText, WorkedExampleOfAnAverageCutAndReadAgain) {
    for (const char separator : kSeparators) {
        SCOPED_TRACE(separator);
        const std::string quotient = NumberToText(divide(13, 3), separator);
        EXPECT_EQ(quotient, localize("4,33333333333333", separator));
        EXPECT_EQ(CutText(quotient, 4), localize("4,33", separator));
        const std::string district = CutText(quotient, 3);
        EXPECT_EQ(district, localize("4,3", separator));
        const Extended read = TextToNumber(district, separator);
        // The nearest Extended to 4.3 is not the same number as the Double 4.3, so the value is
        // rounded to a Double before comparing it with the literal.
        EXPECT_EQ(roundToDouble(read), 4.3);
        // The Double is slightly off 4.3, but the difference lies past the 15th digit, so the text
        // comes out as it was read.
        EXPECT_EQ(NumberToText(roundToDouble(read), separator), localize("4,3", separator));

        EXPECT_EQ(CutText(NumberToText(divide(2, 3), separator), 4), localize("0,66", separator));
        EXPECT_EQ(CutText(NumberToText(divide(-7, 3), separator), 4), localize("-2,3", separator));
        // A whole number has no separator, so the expected text needs no localizing.
        EXPECT_EQ(CutText(NumberToText(12345, separator), 4), "1234");
    }
}

// --- truncation --------------------------------------------------------------

TEST(TruncateToInteger, RoundsTowardsZeroWithinTheSixtyFourBitRange) {
    // The 64-bit significand of an Extended holds 2^63 - 1 and 2^63 - 0.5 exactly, so the rows
    // next to the limits test truncation and not rounding on entry. -2^63 + 0.5 moves towards zero
    // to -2^63 + 1, one above the minimum.
    const Extended twoTo63 = 9223372036854775808.0_x;
    const std::pair<Extended, std::int64_t> cases[] = {
        {0, 0},
        {0.9_x, 0},
        {-0.9_x, 0},
        {3.5_x, 3},
        {-3.5_x, -3},
        // 4.3 held as a Double, times ten in Extended, is just below 43.
        {static_cast<Extended>(4.3) * 10, 42},
        {twoTo63 - 1, std::numeric_limits<std::int64_t>::max()},
        {-twoTo63, std::numeric_limits<std::int64_t>::min()},
        {-twoTo63 + 0.5_x, std::numeric_limits<std::int64_t>::min() + 1},
        {4611686018427387904.5_x, 4611686018427387904},
        {1e18_x, 1000000000000000000},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(TruncateToInteger(value), expected) << value;
    }
}

TEST(TruncateToInteger, FailsOutsideTheSixtyFourBitRange) {
    const Extended twoTo63 = 9223372036854775808.0_x;
    // The range is not symmetric: 2^63 is already one too many, while -2^63 still fits and the
    // first failure listed below it is -2^63 - 1. Infinities and NaN have no integer value and
    // fail in the same way.
    const Extended cases[] = {twoTo63,
                              -twoTo63 - 1,
                              1e19_x,
                              -1e300_x,
                              Extended::infinity(),
                              -Extended::infinity(),
                              Extended::quietNaN()};
    for (const Extended value : cases) {
        try {
            TruncateToInteger(value);
            // Reports a value that was converted without an exception, which the catch below would
            // not notice.
            ADD_FAILURE() << "truncated " << value;
        } catch (const EInvalidOp& error) {
            EXPECT_EQ(error.message(), "Invalid floating point operation");
        }
    }
}

}  // namespace
}  // namespace marks
