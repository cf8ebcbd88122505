// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cp1251Encoder.h"
#include "TableHelpers.h"
#include "platform/Cp1251Literal.h"
#include "records/ClipboardText.h"
#include "records/EPasteRefused.h"
#include "records/PasteEncoding.h"
#include "records/RangeEdit.h"
#include "records/StudentTable.h"

namespace marks {
namespace {

using namespace std::string_literals;

// Rows 1 to 1001, columns 0 to 8: row 0 is never written.
constexpr CellRange kWritable{0, 1, 8, 1001};

// One call of RangeEdit::place() and the result expected from it. Ranges are written left, top,
// right, bottom with both ends included: a block of 3 columns and 2 rows at column 2, row 5 covers
// {2, 5, 4, 6}.
struct PlaceCase {
    const char* name;
    int blockColumns;
    int blockRows;
    CellRange selection;
    CellRange target;
    bool tiled;
    int columnsLeftOut;
    int rowsLeftOut;
};

// GoogleTest finds this overload by the type of the parameter and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

class PastePlacement : public testing::TestWithParam<PlaceCase> {};

TEST_P(PastePlacement, PutsTheBlockWhereASpreadsheetWould) {
    const PlaceCase& c = GetParam();
    const RangeEdit::Placement placement =
        RangeEdit::place(c.blockColumns, c.blockRows, c.selection, kWritable);
    EXPECT_EQ(placement.target, c.target);
    EXPECT_EQ(placement.tiled, c.tiled);
    EXPECT_EQ(placement.columnsLeftOut, c.columnsLeftOut);
    EXPECT_EQ(placement.rowsLeftOut, c.rowsLeftOut);
}

// A block is tiled when the selection is a whole multiple of it both ways: 2 by 2 goes into 4 by 4
// but not into 3 by 3. Otherwise it is placed once from the top left corner and clipped. In
// ClippedBothWays 9 of 12 columns fit, leaving out 3, and 1001 of 1200 rows, leaving out 199.
INSTANTIATE_TEST_SUITE_P(
    Cases, PastePlacement,
    testing::Values(
        PlaceCase{"AtTheCurrentCell", 3, 2, CellRange::cell(2, 5), {2, 5, 4, 6}, false, 0, 0},
        PlaceCase{"OneValueFillsTheSelection", 1, 1, {1, 3, 4, 9}, {1, 3, 4, 9}, true, 0, 0},
        PlaceCase{"RowRepeatedDownASelection", 3, 1, {0, 1, 2, 4}, {0, 1, 2, 4}, true, 0, 0},
        PlaceCase{"BlockRepeatedTwiceEachWay", 2, 2, {0, 1, 3, 4}, {0, 1, 3, 4}, true, 0, 0},
        // A selection the block does not divide takes the block at its corner.
        PlaceCase{
            "UnevenSelectionTakesBlockAtCorner", 2, 2, {0, 1, 2, 3}, {0, 1, 1, 2}, false, 0, 0},
        PlaceCase{"SelectionSmallerThanBlock", 3, 3, {0, 1, 1, 1}, {0, 1, 2, 3}, false, 0, 0},
        PlaceCase{
            "ClippedAtTheLastRow", 2, 5, CellRange::cell(0, 999), {0, 999, 1, 1001}, false, 0, 2},
        PlaceCase{"ClippedAtTheLastColumn", 4, 1, CellRange::cell(7, 1), {7, 1, 8, 1}, false, 2, 0},
        PlaceCase{
            "ClippedBothWays", 12, 1200, CellRange::cell(0, 1), {0, 1, 8, 1001}, false, 3, 199},
        PlaceCase{"LastCellTakesOneValue",
                  9,
                  1001,
                  CellRange::cell(8, 1001),
                  {8, 1001, 8, 1001},
                  false,
                  8,
                  1000},
        // Row 0 is cut off the selection; nothing goes there.
        PlaceCase{"SelectionOverRowZero", 1, 1, {0, 0, 1, 2}, {0, 1, 1, 2}, true, 0, 0}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// In turn: a selection wholly in row 0, one to the right of the last column, 8, and a block
// without cells.
TEST(PastePlacement, RefusesWhatHasNoPlace) {
    EXPECT_THROW(RangeEdit::place(1, 1, CellRange::cell(0, 0), kWritable), std::invalid_argument);
    EXPECT_THROW(RangeEdit::place(1, 1, CellRange::cell(9, 1), kWritable), std::invalid_argument);
    EXPECT_THROW(RangeEdit::place(0, 0, CellRange::cell(0, 1), kWritable), std::invalid_argument);
}

TEST(Paste, WritesTheBlockAndItsStepUndoesIt) {
    StudentTable table;
    table.SetHeadings();
    test::fillAll(table, "old");
    // fillAll() overwrites row 0 too, so the headings are set again after it.
    table.SetHeadings();
    // The block is 2 by 2 and starts in the last row, so "c" and "d" fall below the table and one
    // row is left out. Columns 7 and 8 both fit, and "old" pasted over "old" is no change, which
    // leaves a step of one cell.
    RangeEdit::PasteResult result =
        RangeEdit::paste(table.grid(), kWritable, CellBlock::fromRows({{"a", "old"}, {"c", "d"}}),
                         CellRange::cell(7, 1001));

    EXPECT_EQ(table.GetCell(7, 1001), "a");
    EXPECT_EQ(table.GetCell(8, 1001), "old");
    EXPECT_EQ(result.placement.rowsLeftOut, 1);
    EXPECT_EQ(result.placement.columnsLeftOut, 0);
    // Only the cell that changed is kept.
    EXPECT_EQ(result.step.cellCount(), 1u);
    EXPECT_EQ(result.step.area(), CellRange::cell(7, 1001));

    // The same step object serves both ways: the first apply() takes the paste back, the second
    // puts it in again.
    result.step.apply(table.grid());
    EXPECT_EQ(test::firstDifference(test::storedCells(table),
                                    std::vector<std::string>(DatabaseFile::kLines, "old")),
              "");
    result.step.apply(table.grid());
    EXPECT_EQ(table.GetCell(7, 1001), "a");
}

// Whether nearly every cell changes or only a few, the step keeps just the
// changed ones and takes them back and forth exactly.
TEST(Paste, WholeTableStepUndoesAndRedoes) {
    // 1001 changes every row of the pasted columns, 3 only the first few; the expected counts are
    // 8008 and 24 cells.
    for (const int changedRows : {1001, 3}) {
        StudentTable table;
        // The text has 48 characters, more than the 40 bytes for each changed cell that the size
        // check below asks for.
        test::fillAll(table, "old text that is long enough to live on the heap");
        CellBlock block(8, 1001);
        for (int row = 0; row < 1001; ++row) {
            for (int column = 0; column < 8; ++column) {
                // Block rows count from 0 but land from table row 1, hence row + 1. Rows from
                // changedRows on repeat what the table already holds, so the step must not keep
                // them.
                block.cell(column, row) = row < changedRows ? "new " + std::to_string(row)
                                                            : table.GetCell(column, row + 1);
            }
        }
        // The block is moved into paste() below, so the comparisons need a copy taken before.
        const CellBlock pasted = block;
        RangeEdit::PasteResult result =
            RangeEdit::paste(table.grid(), kWritable, std::move(block), CellRange::cell(0, 1));
        EXPECT_EQ(result.step.cellCount(), static_cast<std::size_t>(changedRows) * 8);
        EXPECT_EQ(result.step.area(), (CellRange{0, 1, 7, changedRows}));
        EXPECT_EQ(CellBlock::copyOf(table.grid(), {0, 1, 7, 1001}), pasted);
        // The replaced long texts are counted.
        EXPECT_GT(result.step.bytes(), static_cast<std::size_t>(changedRows) * 8 * 40);

        result.step.apply(table.grid());
        EXPECT_EQ(test::firstDifference(
                      test::storedCells(table),
                      std::vector<std::string>(DatabaseFile::kLines,
                                               "old text that is long enough to live on the heap")),
                  "");
        // Column 8 lies outside the block of eight columns and must still have its first text.
        EXPECT_EQ(table.GetCell(8, 1), "old text that is long enough to live on the heap");
        result.step.apply(table.grid());
        EXPECT_EQ(CellBlock::copyOf(table.grid(), {0, 1, 7, 1001}), pasted);
    }
}

TEST(Paste, OneValueFillsTheSelectionButNeverRowZero) {
    StudentTable table;
    table.SetHeadings();
    const std::string heading = table.GetCell(1, 0);
    // The selection covers rows 0 to 3, but only rows 1 to 3 are writable, so the value goes into
    // six cells.
    RangeEdit::paste(table.grid(), kWritable, CellBlock::fromRows({{"5"}}), {1, 0, 2, 3});
    EXPECT_EQ(table.GetCell(1, 0), heading);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(table.GetCell(1, row), "5");
        EXPECT_EQ(table.GetCell(2, row), "5");
    }
    // The cells just below and just right of the selection must stay empty.
    EXPECT_EQ(table.GetCell(1, 4), "");
    EXPECT_EQ(table.GetCell(3, 1), "");
}

TEST(Clear, EmptiesTheRangeButNotRowZeroAndUndoes) {
    StudentTable table;
    test::fillAll(table, "x");
    // Cutting row 0 off leaves columns 2 and 3 in rows 1 and 2, the four cells that the step
    // counts.
    UndoStep step = RangeEdit::clear(table.grid(), kWritable, {2, 0, 3, 2});
    EXPECT_EQ(table.GetCell(2, 0), "x");
    EXPECT_EQ(table.GetCell(2, 1), "");
    EXPECT_EQ(table.GetCell(3, 2), "");
    EXPECT_EQ(table.GetCell(4, 1), "x");
    EXPECT_EQ(step.cellCount(), 4u);
    step.apply(table.grid());
    EXPECT_EQ(table.GetCell(3, 2), "x");
    // Cells already empty are no change.
    EXPECT_TRUE(RangeEdit::clear(table.grid(), kWritable, {5, 1, 5, 1}).cellCount() == 1u);
    // Depends on the clear just before it, which emptied this cell; the same call now finds
    // nothing to change.
    EXPECT_TRUE(RangeEdit::clear(table.grid(), kWritable, {5, 1, 5, 1}).empty());
}

// A copied range pasted back over itself leaves every byte as it was.
TEST(Paste, CopyThenPasteLeavesTheTableAsItWas) {
    StudentTable table;
    table.SetHeadings();
    int n = 0;
    for (int row = 1; row <= 1001; ++row) {
        for (int column = 0; column <= 8; ++column, ++n) {
            std::string text;
            // Every byte a cell can hold, tabs and quotes among them.
            for (int i = 0; i < n % 7; ++i) {
                // Texts run from 0 to 6 bytes, and the factors vary the values from cell to cell:
                // n = 9 gives two bytes, 63 and 94.
                const int byte = (n * 7 + i * 31) % 256;
                // Carriage return, line feed and Ctrl-Z are left out because a cell cannot keep
                // them; the refusal cases below cover them.
                if (byte != '\r' && byte != '\n' && byte != 0x1A) {
                    text += static_cast<char>(byte);
                }
            }
            table.SetCell(column, row, text);
        }
    }
    const StudentTable before = table;
    const CellRange all{0, 1, 8, 1001};
    // The copy goes through the clipboard's text form, so format() must quote tabs and quotes in a
    // way that parse() undoes exactly.
    const std::string text = ClipboardText::format(CellBlock::copyOf(table.grid(), all));
    CellBlock block = ClipboardText::parse(text);
    RangeEdit::PasteResult result =
        RangeEdit::paste(table.grid(), kWritable, std::move(block), CellRange::cell(0, 1));
    EXPECT_TRUE(result.step.empty());
    // Compares with the copy taken earlier, row 0 included, so the result does not rest on the
    // step's own account of what changed.
    for (int row = 0; row <= 1001; ++row) {
        for (int column = 0; column <= 8; ++column) {
            ASSERT_EQ(table.GetCell(column, row), before.GetCell(column, row))
                << "column " << column << ", row " << row;
        }
    }
}

// Gives the converter the form of PasteEncoding::Encoder, where nullopt means that the text cannot
// be converted.
std::optional<std::string> encode(std::string_view utf8) {
    return test::toCp1251(utf8);
}

TEST(PasteEncoding, ConvertsEveryCellToWindows1251) {
    // The tab inside the quotes belongs to the cell and does not start a new one. The second row
    // begins with an empty cell, and the line end after it adds no third row.
    const CellBlock utf8 = ClipboardText::parse("Калтан\tЁлкин Пётр\t4,5\r\n\t№\t\"a\tb\"\r\n");
    const CellBlock cells = PasteEncoding::toCellTexts(utf8, encode);
    EXPECT_EQ(cells, CellBlock::fromRows({{"\xCA\xE0\xEB\xF2\xE0\xED",
                                           "\xA8\xEB\xEA\xE8\xED \xCF\xB8\xF2\xF0", "4,5"},
                                          {"", "\xB9", "a\tb"}}));
}

// Row and column count from 1 within the pasted block, not within the table.
struct RefusalCase {
    const char* name;
    std::string text;
    int row;
    int column;
    std::string said;  // UTF-8, what the message ends with
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class PasteRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(PasteRefusal, NamesTheFirstCellThatCannotBeKept) {
    const RefusalCase& c = GetParam();
    try {
        PasteEncoding::toCellTexts(ClipboardText::parse(c.text), encode);
        // Reached only when nothing was thrown; without it an accepted block would pass the test
        // unnoticed.
        FAIL() << "accepted";
    } catch (const EPasteRefused& refusal) {
        EXPECT_EQ(refusal.row(), c.row);
        EXPECT_EQ(refusal.column(), c.column);
        // The message is held in Windows-1251, so the expected UTF-8 sentence is converted before
        // the comparison.
        const std::string expected =
            *encode("Нельзя вставить блок: его ячейка в строке " + std::to_string(c.row) +
                    ", столбце " + std::to_string(c.column) + ", содержит " + c.said);
        EXPECT_EQ(refusal.message(), expected);
    }
}

// An unquoted carriage return with no line feed after it ends no row but stays in its cell, as in
// LoneCarriageReturn, while a bare line feed does end one, which puts Ctrl-Z in row 2. In "a\r\nb"
// the carriage return comes first and is the one named. Code points are decoded from UTF-8: E2 9C
// 93 gives U+2713, and four bytes give U+1F600.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasteRefusal,
    testing::Values(RefusalCase{"LineFeedInQuotedCell", "a\tb\tc\r\nd\te\t\"f\ng\"\r\n", 2, 3,
                                "символ перевода строки"},
                    RefusalCase{"CarriageReturnInQuotedCell", "\"a\r\nb\"\r\n", 1, 1,
                                "символ возврата каретки"},
                    RefusalCase{"LoneCarriageReturn", "a\tb\rc\r\n", 1, 2,
                                "символ возврата каретки"},
                    RefusalCase{"CtrlZ", "a\n\x1A\n", 2, 1, "символ Ctrl-Z"},
                    RefusalCase{"CheckMark", "5\t\xE2\x9C\x93\r\n", 1, 2,
                                "символ U+2713, которого нет в кодировке Windows-1251"},
                    RefusalCase{"EmojiOutsideTheBasicPlane", "\xF0\x9F\x98\x80", 1, 1,
                                "символ U+1F600, которого нет в кодировке Windows-1251"},
                    // Within a cell the first such character is named.
                    RefusalCase{"FirstCharacterOfTheCell", "\"\xE2\x9C\x93\n\"", 1, 1,
                                "символ U+2713, которого нет в кодировке Windows-1251"},
                    // Row by row: the cell in row 1 comes before the one in row 2.
                    RefusalCase{"FirstCellRowByRow", "a\t\xE2\x82\xB9\r\n\xE2\x9C\x93\tb\r\n", 1, 2,
                                "символ U+20B9, которого нет в кодировке Windows-1251"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(PasteRefusal, MessageWithoutACharacterWhenNoneAloneIsRefused) {
    // An encoder that refuses a pair of letters but each letter alone.
    const PasteEncoding::Encoder picky = [](std::string_view text) -> std::optional<std::string> {
        // Only the whole text is refused. Trying "a" and "b" one at a time finds no culprit, so
        // the message has to do without a U+ code.
        if (text == "ab") {
            return std::nullopt;
        }
        return std::string(text);
    };
    try {
        // "x" passes the encoder, so the refusal must name column 2.
        PasteEncoding::toCellTexts(CellBlock::fromRows({{"x", "ab"}}), picky);
        FAIL() << "accepted";
    } catch (const EPasteRefused& refusal) {
        EXPECT_EQ(refusal.column(), 2);
        EXPECT_EQ(refusal.message(),
                  std::string(Cp1251Literal{u8"Нельзя вставить блок: его ячейка в строке 1, "
                                            u8"столбце 2, содержит символ, которого нет в "
                                            u8"кодировке Windows-1251"}));
    }
}

}  // namespace
}  // namespace marks
