// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "records/ClipboardText.h"

namespace marks {
namespace {

using namespace std::string_literals;
using Rows = std::vector<std::vector<std::string>>;

Rows rowsOf(const CellBlock& block) {
    Rows rows;
    for (int row = 0; row < block.rows(); ++row) {
        rows.emplace_back();
        for (int column = 0; column < block.columns(); ++column) {
            rows.back().push_back(block.cell(column, row));
        }
    }
    return rows;
}

struct ParseCase {
    const char* name;
    std::string text;
    Rows expected;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

class ClipboardParse : public testing::TestWithParam<ParseCase> {};

TEST_P(ClipboardParse, ReadsTheBlock) {
    EXPECT_EQ(rowsOf(ClipboardText::parse(GetParam().text)), GetParam().expected);
}

// What spreadsheets put on the clipboard when a range is copied, and what
// other programs hand over as plain text.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ClipboardParse,
    testing::Values(
        // A range of two rows: every row ends with CR LF, the last one too.
        ParseCase{"CrLfRowsWithTrailingLineEnd",
                  "Калтан\tИванов Иван\t5\r\nМалиновка\tПетров Пётр\t4,5\r\n",
                  {{"Калтан", "Иванов Иван", "5"}, {"Малиновка", "Петров Пётр", "4,5"}}},
        // Rows ended by LF alone, as spreadsheets on this system write them.
        ParseCase{"LfOnlyRows", "a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
        // No line end after the last row.
        ParseCase{"NoTrailingLineEnd", "a\tb\r\nc\td", {{"a", "b"}, {"c", "d"}}},
        ParseCase{"MixedLineEnds", "a\r\nb\nc", {{"a"}, {"b"}, {"c"}}},
        // A cell with a line break typed in it comes quoted.
        ParseCase{"QuotedCellWithLf",
                  "Калтан\t\"Иванов\nИван\"\t5\r\n",
                  {{"Калтан", "Иванов\nИван", "5"}}},
        ParseCase{"QuotedCellWithCrLf", "\"a\r\nb\"\tc\r\n", {{"a\r\nb", "c"}}},
        ParseCase{"QuotedCellWithDoubledQuotes",
                  "\"школа \"\"№1\"\"\"\t\"\"\"\"\r\n",
                  {{"школа \"№1\"", "\""}}},
        ParseCase{"QuotedCellWithTab", "\"a\tb\"\tc\r\n", {{"a\tb", "c"}}},
        ParseCase{"QuotedCellLastInText", "x\t\"a\nb\"", {{"x", "a\nb"}}},
        ParseCase{"QuotedEmptyCell", "\"\"\tx\r\n", {{"", "x"}}},
        // A range whose last column is empty leaves a tab before each line end.
        ParseCase{"EmptyLastColumn", "a\t\r\nb\t\r\n", {{"a", ""}, {"b", ""}}},
        ParseCase{"EmptyCellsBetweenTabs", "\t\t\r\n", {{"", "", ""}}},
        // One empty cell copied.
        ParseCase{"OneEmptyCell", "\r\n", {{""}}},
        // Only the very last line end is dropped; an empty last row stays.
        ParseCase{"EmptyLastRow", "a\r\n\r\n", {{"a"}, {""}}},
        ParseCase{"EmptyRowsBetween", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        ParseCase{"ShortRowsMadeUp", "a\tb\tc\r\nd\r\n", {{"a", "b", "c"}, {"d", "", ""}}},
        ParseCase{"EmptyText", "", {}},
        // A CR not followed by LF is no line end; the cell keeps it.
        ParseCase{"LoneCrStaysInCell", "a\rb\tc", {{"a\rb", "c"}}},
        ParseCase{"CrBeforeTabStaysInCell", "a\r\tb\r\n", {{"a\r", "b"}}},
        // Quotes that do not make a quoted cell are the cell's own text.
        ParseCase{"QuoteInsideCell", "15\" монитор\tx\r\n", {{"15\" монитор", "x"}}},
        ParseCase{"UnclosedQuote", "\"abc\tdef\r\n", {{"\"abc", "def"}}},
        ParseCase{"TextAfterClosingQuote", "\"ab\"cd\te\r\n", {{"\"ab\"cd", "e"}}},
        ParseCase{"ClosingQuoteBeforeLoneCr", "\"ab\"\rc", {{"\"ab\"\rc"}}},
        // Bytes of any encoding pass unchanged.
        ParseCase{"Windows1251Bytes",
                  "\xCA\xE0\xEB\xF2\xE0\xED\t\x98\x00z\r\n"s,
                  {{"\xCA\xE0\xEB\xF2\xE0\xED", "\x98\x00z"s}}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(ClipboardFormat, WritesRowsAsSpreadsheetsDo) {
    const CellBlock block = CellBlock::fromRows({{"Калтан", "", "5"}, {"a\tb", "", ""}});
    EXPECT_EQ(ClipboardText::format(block), "Калтан\t\t5\r\n\"a\tb\"\t\t\r\n");
}

TEST(ClipboardFormat, QuotesCellsWithQuotesTabsAndLineBreaks) {
    const CellBlock block =
        CellBlock::fromRows({{"say \"hi\"", "a\nb", "c\r\nd", "e\rf", "plain"}});
    EXPECT_EQ(ClipboardText::format(block),
              "\"say \"\"hi\"\"\"\t\"a\nb\"\t\"c\r\nd\"\t\"e\rf\"\tplain\r\n");
}

TEST(ClipboardFormat, EmptyBlockIsEmptyTextAndOneEmptyCellIsALineEnd) {
    EXPECT_EQ(ClipboardText::format(CellBlock()), "");
    EXPECT_EQ(ClipboardText::format(CellBlock(1, 1)), "\r\n");
}

// Whatever the cells hold, the text reads back as the same block.
TEST(ClipboardFormat, EveryBlockReadsBack) {
    std::mt19937 random(7);
    const std::string alphabet = "ab\t\r\n\" \x1A\x98\xFF\0"s;
    for (int trial = 0; trial < 2000; ++trial) {
        CellBlock block(1 + static_cast<int>(random() % 4), 1 + static_cast<int>(random() % 4));
        for (int row = 0; row < block.rows(); ++row) {
            for (int column = 0; column < block.columns(); ++column) {
                const int length = static_cast<int>(random() % 6);
                for (int i = 0; i < length; ++i) {
                    block.cell(column, row) += alphabet[random() % alphabet.size()];
                }
            }
        }
        const std::string text = ClipboardText::format(block);
        ASSERT_EQ(ClipboardText::parse(text), block) << "trial " << trial;
    }
}

}  // namespace
}  // namespace marks
