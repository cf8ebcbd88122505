// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "TestFiles.h"
#include "platform/Cp1251Literal.h"
#include "records/DatabaseFile.h"

namespace marks {
namespace {

constexpr Cp1251Literal kNovokuznetsk{u8"Новокузнецк"};
constexpr Cp1251Literal kMezhdurechensk{u8"Междуреченск"};
constexpr Cp1251Literal kOsiniki{u8"Осиники"};
constexpr Cp1251Literal kProkopyevsk{u8"Прокопьевск"};
constexpr Cp1251Literal kKiselyovsk{u8"Киселёвск"};
constexpr Cp1251Literal kKaltan{u8"Калтан"};
constexpr Cp1251Literal kMalinovka{u8"Малиновка"};
constexpr std::string_view kTowns[] = {kNovokuznetsk, kMezhdurechensk, kOsiniki,  kProkopyevsk,
                                       kKiselyovsk,   kKaltan,         kMalinovka};

int countWords(const std::string& text) {
    int words = 0;
    bool inWord = false;
    for (const char byte : text) {
        const bool space = byte == ' ';
        words += !space && !inWord;
        inWord = !space;
    }
    return words;
}

TEST(SampleDatabase, IsWholeCrLfLinesAndRoundTripsByteForByte) {
    const std::string bytes = test::readBytes(MARKS_SAMPLE_DATABASE);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 8008);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 8008);
    EXPECT_EQ(bytes.find('\x1A'), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

    StudentTable table;
    LoadBase(table, MARKS_SAMPLE_DATABASE);
    test::TempDirectory directory;
    SaveBase(table, directory / "Data.fmy", {.confirm = [] { return true; }});
    EXPECT_TRUE(test::readBytes(directory / "Data.fmy") == bytes);
}

// The shape the statistics expect: each town's students in one run of rows,
// an empty row after each run, marks 2 to 5 or "-", and every student with
// at least one mark.
TEST(SampleDatabase, HoldsSevenTownsOfStudentsEachFollowedByAnEmptyRow) {
    StudentTable table;
    LoadBase(table, MARKS_SAMPLE_DATABASE);
    const std::set<std::string> marks{"2", "3", "4", "5", "-"};

    int row = 1;
    int dashes = 0;
    int studentsWithSeveralDashes = 0;
    for (const auto& town : kTowns) {
        const int first = row;
        while (!table.GetCell(0, row).empty()) {
            ASSERT_EQ(table.GetCell(0, row), town) << "row " << row;
            EXPECT_EQ(countWords(table.GetCell(1, row)), 3) << "row " << row;
            int rowDashes = 0;
            for (int column = 2; column <= 7; ++column) {
                const std::string& mark = table.GetCell(column, row);
                EXPECT_EQ(marks.count(mark), 1u) << "row " << row << " column " << column;
                rowDashes += mark == "-";
            }
            EXPECT_LT(rowDashes, 6) << "row " << row << " has no mark";
            dashes += rowDashes;
            studentsWithSeveralDashes += rowDashes >= 2;
            ++row;
        }
        EXPECT_GE(row - first, 20) << town;
        EXPECT_LE(row - first, 40) << town;
        for (int column = 0; column <= 7; ++column) {
            EXPECT_EQ(table.GetCell(column, row), "") << "row " << row;
        }
        ++row;
    }
    for (; row <= 1001; ++row) {
        for (int column = 0; column <= 7; ++column) {
            ASSERT_EQ(table.GetCell(column, row), "") << "row " << row;
        }
    }
    EXPECT_GT(dashes, 0);
    EXPECT_GE(studentsWithSeveralDashes, 3);
}

}  // namespace
}  // namespace marks
