// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/StudentAverages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ScopedDecimalSeparator.h"
#include "arithmetic/EOverflow.h"
#include "platform/DecimalSeparator.h"
#include "platform/EConvertError.h"
#include "records/StudentTable.h"

namespace marks {
namespace {

using Marks = std::array<const char*, 6>;

constexpr const char* kUnchanged = nullptr;
// What column 8 holds before a run, so a row left alone can be told apart.
constexpr const char* kEarlier = "earlier";

// Texts are written with the comma and turned to the separator under test.
std::string withSeparator(std::string text, char separator) {
    std::replace(text.begin(), text.end(), ',', separator);
    return text;
}

void setMarks(StudentTable& table, int row, const Marks& marks, char separator = ',') {
    for (int i = 0; i < static_cast<int>(marks.size()); ++i) {
        table.SetCell(StudentTable::kFirstMarkColumn + i, row, withSeparator(marks[i], separator));
    }
}

const std::string& average(const StudentTable& table, int row) {
    return table.GetCell(StudentTable::kAverageColumn, row);
}

struct MarksCase {
    Marks marks;
    const char* average;  // kUnchanged: column 8 keeps what it held
};

constexpr MarksCase kMarksCases[] = {
    {{"5", "4", "4", "-", "", "3"}, "3,2"},
    {{"5", "4", "4", "-", "-", "-"}, "4,33"},
    {{"3", "4", "5", "-", "-", "-"}, "4"},
    {{"5", "5", "5", "5", "5", "4"}, "4,83"},
    {{"5", "5", "5", "5", "5", "5"}, "5"},
    {{"2", "2", "", "", "", ""}, "0,66"},
    {{"4,5", "5", "", "", "", ""}, "1,58"},
    {{"10", "15", "12", "12", "12", "12"}, "12,1"},
    {{"-7", "", "", "-", "-", "-"}, "-2,3"},
    {{"10000", "", "", "", "", ""}, "1666"},
    // No mark at all: an average left there would outlive its marks.
    {{"", "", "", "", "", ""}, ""},
    {{"-", "-", "-", "-", "-", "-"}, ""},
    {{"", "-", "", "-", "-", ""}, ""},
    // Marks that add up to nothing are marks all the same.
    {{"1", "-1", "", "", "", ""}, kUnchanged},
    {{"0", "", "", "", "", ""}, kUnchanged},
    {{"-", "-", "0", "-", "-", "-"}, kUnchanged},
    // Beyond the worked table: spaces around a mark are read.
    {{"  5 ", " 4", "4  ", "-", "-", "-"}, "4,33"},
};

class StudentAveragesWorkedTable : public testing::TestWithParam<std::tuple<MarksCase, char>> {};

// The first and the last student row, so the whole range is seen to be visited.
TEST_P(StudentAveragesWorkedTable, WritesTheCutAverageOrLeavesColumn8) {
    const auto& [testCase, separator] = GetParam();
    const ScopedDecimalSeparator scoped(separator);
    StudentTable table;
    for (const int row : {StudentTable::kFirstStudentRow, StudentTable::kLastStudentRow}) {
        setMarks(table, row, testCase.marks, separator);
        table.SetCell(StudentTable::kAverageColumn, row, kEarlier);
    }

    CalcStudentAverages(table);

    const std::string expected =
        testCase.average == kUnchanged ? kEarlier : withSeparator(testCase.average, separator);
    EXPECT_EQ(average(table, StudentTable::kFirstStudentRow), expected);
    EXPECT_EQ(average(table, StudentTable::kLastStudentRow), expected);
}

std::string workedRowName(const testing::TestParamInfo<std::tuple<MarksCase, char>>& info) {
    const std::size_t row = info.index / 2;
    return "Row" + std::to_string(row + 1) +
           (std::get<1>(info.param) == ',' ? "Comma" : "FullStop");
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, StudentAveragesWorkedTable,
                         testing::Combine(testing::ValuesIn(kMarksCases),
                                          testing::Values(',', '.')),
                         workedRowName);

class StudentAverages : public testing::Test {
  protected:
    const ScopedDecimalSeparator separator_{','};
    StudentTable table_;
};

TEST_F(StudentAverages, EmptiesColumn8OfEveryRowWithoutMarks) {
    for (int row = 1; row <= 20; ++row) {
        setMarks(table_, row, {"5", "5", "5", "5", "5", "4"});
    }
    // Text in the average column below the students: typed, or left from
    // marks since deleted.
    for (int row = 21; row <= StudentTable::kLastStudentRow; ++row) {
        table_.SetCell(StudentTable::kAverageColumn, row, row % 2 ? "typed" : "4,83");
    }
    // A town and a name do not make a mark.
    table_.SetCell(StudentTable::kTownColumn, 21, "Town");
    table_.SetCell(StudentTable::kNameColumn, 21, "Name");

    CalcStudentAverages(table_);

    for (int row = 1; row <= 20; ++row) {
        ASSERT_EQ(average(table_, row), "4,83") << "row " << row;
    }
    for (int row = 21; row <= StudentTable::kLastStudentRow; ++row) {
        ASSERT_EQ(average(table_, row), "") << "row " << row;
    }
}

TEST_F(StudentAverages, SecondRunGivesTheSameColumn8) {
    for (int row = 1; row <= StudentTable::kLastStudentRow; ++row) {
        const MarksCase& testCase = kMarksCases[row % std::size(kMarksCases)];
        setMarks(table_, row, testCase.marks);
    }
    CalcStudentAverages(table_);
    std::vector<std::string> once;
    for (int row = 1; row <= StudentTable::kLastStudentRow; ++row) {
        once.push_back(average(table_, row));
    }

    CalcStudentAverages(table_);

    for (int row = 1; row <= StudentTable::kLastStudentRow; ++row) {
        ASSERT_EQ(average(table_, row), once[row - 1]) << "row " << row;
    }
}

// Rows that share a sum or a divisor must still each get their own average.
TEST_F(StudentAverages, RowsSharingSumsAndDivisorsGetTheirOwnAverages) {
    const std::vector<std::pair<Marks, const char*>> rows{
        {{"5", "4", "4", "-", "", "3"}, "3,2"}, {{"5", "4", "4", "", "", "3"}, "2,66"},
        {{"4", "4", "4", "4", "", "-"}, "3,2"}, {{"4", "4", "4", "4", "1", "-"}, "3,4"},
        {{"5", "4", "4", "-", "", "3"}, "3,2"}, {{"-", "-", "-", "-", "-", "16"}, "16"},
        {{"-16", "", "-", "", "", ""}, "-3,2"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        setMarks(table_, static_cast<int>(i) + 1, rows[i].first);
    }

    CalcStudentAverages(table_);

    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(average(table_, static_cast<int>(i) + 1), rows[i].second) << "row " << i + 1;
    }
}

TEST_F(StudentAverages, EachRunWritesWithTheSeparatorOfTheMoment) {
    setMarks(table_, 1, {"5", "4", "4", "-", "", "3"});
    CalcStudentAverages(table_);
    ASSERT_EQ(average(table_, 1), "3,2");

    DecimalSeparator::set('.');
    CalcStudentAverages(table_);

    EXPECT_EQ(average(table_, 1), "3.2");
}

enum class Failure { kConvert, kOverflow };

struct BadMarkCase {
    const char* name;
    const char* mark;
    Failure failure;
    const char* message;
};

constexpr BadMarkCase kBadMarks[] = {
    {"OtherSeparator", "4.5", Failure::kConvert, "'4.5' is not a valid floating point value"},
    {"SpaceThenDash", " -", Failure::kConvert, "' -' is not a valid floating point value"},
    {"DashThenSpace", "- ", Failure::kConvert, "'- ' is not a valid floating point value"},
    {"Word", "five", Failure::kConvert, "'five' is not a valid floating point value"},
    {"BeyondDouble", "1E400", Failure::kOverflow, "Floating point overflow"},
};

class StudentAveragesBadMark : public testing::TestWithParam<BadMarkCase> {};

TEST_P(StudentAveragesBadMark, StopsAtTheRowKeepingEarlierAverages) {
    const BadMarkCase& testCase = GetParam();
    const ScopedDecimalSeparator scoped(',');
    StudentTable table;
    for (int row = 1; row <= StudentTable::kLastStudentRow; ++row) {
        setMarks(table, row, {"5", "4", "4", "-", "-", "-"});
        table.SetCell(StudentTable::kAverageColumn, row, kEarlier);
    }
    constexpr int kBadRow = 10;
    table.SetCell(StudentTable::kFirstMarkColumn + 4, kBadRow, testCase.mark);
    // Rows without marks, one before the bad row and one after it.
    constexpr int kClearedBefore = 5;
    constexpr int kClearedAfter = 20;
    setMarks(table, kClearedBefore, {"", "", "", "", "", ""});
    setMarks(table, kClearedAfter, {"-", "", "-", "", "", ""});

    try {
        CalcStudentAverages(table);
        FAIL() << "no error for " << testCase.mark;
    } catch (const EConvertError& error) {
        EXPECT_EQ(testCase.failure, Failure::kConvert);
        EXPECT_EQ(error.message(), testCase.message);
    } catch (const EOverflow& error) {
        EXPECT_EQ(testCase.failure, Failure::kOverflow);
        EXPECT_EQ(error.message(), testCase.message);
    }

    for (int row = 1; row < kBadRow; ++row) {
        ASSERT_EQ(average(table, row), row == kClearedBefore ? "" : "4,33") << "row " << row;
    }
    for (int row = kBadRow; row <= StudentTable::kLastStudentRow; ++row) {
        ASSERT_EQ(average(table, row), kEarlier) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Marks, StudentAveragesBadMark, testing::ValuesIn(kBadMarks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marks
