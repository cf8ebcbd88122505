// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/DistrictAverages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "RecordingPresenter.h"
#include "ScopedDecimalSeparator.h"
#include "arithmetic/EOverflow.h"
#include "platform/Cp1251Literal.h"
#include "platform/EConvertError.h"
#include "records/StudentTable.h"
#include "statistics/DistrictSlots.h"
#include "statistics/DistrictTable.h"
#include "statistics/StudentAverages.h"

namespace marks {

// Readable failures for slot comparisons.
void PrintTo(const DistrictSlots& slots, std::ostream* out) {
    *out << "{";
    for (int slot = DistrictSlots::kFirstSlot; slot <= DistrictSlots::kLastSlot; ++slot) {
        if (!slots.name(slot).empty() || slots.average(slot) != 0.0) {
            *out << " " << slot << ": '" << slots.name(slot) << "' " << slots.average(slot) << ";";
        }
    }
    *out << " }";
}

namespace {

constexpr Cp1251Literal kKaltan{u8"Калтан"};
constexpr Cp1251Literal kOsiniki{u8"Осиники"};
constexpr Cp1251Literal kTownHeading{u8"Город"};
constexpr Cp1251Literal kAverageHeading{u8"Средний балл по районам"};
constexpr Cp1251Literal kGuardMessage{
    u8"Сначала вы должны рассчитать средний балл каждого студента."};
constexpr Cp1251Literal kTooManyDistrictsMessage{
    u8"Слишком много районов: в таблице помещается не больше 101 района. Каждая строка с пустым "
    u8"средним баллом завершает район, уберите лишние пустые строки."};

// `count` consecutive student rows with the same town and average text.
struct Rows {
    std::string town;
    std::string average;
    int count = 1;
};

const Rows kEmptyRow{"", ""};

using TableRow = std::pair<std::string, std::string>;
using TableRows = std::vector<TableRow>;

struct SlotContent {
    int slot;
    std::string name;
    double average;
};

std::string withSeparator(std::string text, char separator) {
    std::replace(text.begin(), text.end(), ',', separator);
    return text;
}

// Rows from row 1 down; the rest of the table stays empty.
StudentTable studentsOf(const std::vector<Rows>& runs, char separator = ',') {
    StudentTable table;
    int row = StudentTable::kFirstStudentRow;
    for (const Rows& run : runs) {
        for (int i = 0; i < run.count; ++i, ++row) {
            table.SetCell(StudentTable::kTownColumn, row, run.town);
            table.SetCell(StudentTable::kAverageColumn, row, withSeparator(run.average, separator));
        }
    }
    return table;
}

// District A in row 1, then empty rows, each closing a group and moving on
// one slot, then the given rows.
std::vector<Rows> districtAThenEmptyRows(int emptyRows, const std::vector<Rows>& after = {}) {
    std::vector<Rows> runs{{"A", "4"}};
    runs.insert(runs.end(), static_cast<std::size_t>(emptyRows), kEmptyRow);
    runs.insert(runs.end(), after.begin(), after.end());
    return runs;
}

// Every row of the table including the hidden one, headings first.
TableRows rowsOf(const DistrictTable& table) {
    TableRows rows;
    for (int row = 0; row < table.grid().rowCount(); ++row) {
        rows.emplace_back(table.GetCell(DistrictTable::kTownColumn, row),
                          table.GetCell(DistrictTable::kAverageColumn, row));
    }
    return rows;
}

// A completed run: the headings, the ranked districts, then empty rows up to
// the last visible one. The hidden row keeps its text unless a 101st
// district is ranked into it.
TableRows completedRun(const TableRows& ranked, char separator = ',',
                       const TableRow& hiddenBefore = {}) {
    TableRows rows{{kTownHeading.str(), kAverageHeading.str()}};
    for (const auto& [town, average] : ranked) {
        rows.emplace_back(town, withSeparator(average, separator));
    }
    if (rows.size() <= DistrictTable::kVisibleRows) {
        rows.resize(DistrictTable::kVisibleRows);
        rows.push_back(hiddenBefore);
    }
    return rows;
}

DistrictSlots slotsHolding(const std::vector<SlotContent>& contents) {
    DistrictSlots slots;
    for (const SlotContent& content : contents) {
        slots.setName(content.slot, content.name);
        slots.setAverage(content.slot, content.average);
    }
    return slots;
}

// Texts in every district row, as the user or an earlier run leaves them.
void fillWithEarlierTexts(DistrictTable& table) {
    for (int row = 0; row < table.grid().rowCount(); ++row) {
        table.SetCell(DistrictTable::kTownColumn, row, "town " + std::to_string(row));
        table.SetCell(DistrictTable::kAverageColumn, row, std::to_string(row));
    }
}

class DistrictAverages : public testing::Test {
  protected:
    void run() { CalcDistrictAverages(students_, slots_, districts_, presenter_); }

    const ScopedDecimalSeparator separator_{','};
    StudentTable students_;
    DistrictSlots slots_;
    DistrictTable districts_;
    RecordingPresenter presenter_{districts_};
};

const std::vector<std::string> kWindowOnly{std::string(RecordingPresenter::kWindow)};

// ---------------------------------------------------------------------------
// The worked example, under both separators.

class DistrictAveragesWorkedExample : public testing::TestWithParam<char> {};

TEST_P(DistrictAveragesWorkedExample, RanksOsinikiAboveKaltanAndShowsTheWindowLast) {
    const char separator = GetParam();
    const ScopedDecimalSeparator scoped(separator);
    const StudentTable students = studentsOf({{kKaltan.str(), "4,33"},
                                              {kKaltan.str(), "3,2"},
                                              kEmptyRow,
                                              {kOsiniki.str(), "5"},
                                              {kOsiniki.str(), "4,83"}},
                                             separator);
    DistrictSlots slots;
    DistrictTable districts;
    RecordingPresenter presenter(districts);

    CalcDistrictAverages(students, slots, districts, presenter);

    const TableRows expected =
        completedRun({{kOsiniki.str(), "4,9"}, {kKaltan.str(), "3,7"}}, separator);
    EXPECT_EQ(rowsOf(districts), expected);
    EXPECT_EQ(presenter.calls(), kWindowOnly);
    ASSERT_TRUE(presenter.tableAtWindow().has_value());
    EXPECT_EQ(rowsOf(*presenter.tableAtWindow()), expected);
    // Both districts were ranked, so both slots were taken out.
    EXPECT_EQ(slots, DistrictSlots{});
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, DistrictAveragesWorkedExample, testing::Values(',', '.'),
                         [](const auto& info) {
                             return std::string(info.param == ',' ? "Comma" : "FullStop");
                         });

// ---------------------------------------------------------------------------
// Grouping and ranking.

struct GroupingCase {
    const char* name;
    std::vector<Rows> students;
    TableRows ranked;
    std::vector<SlotContent> leftInSlots;
};

const GroupingCase kGroupingCases[] = {
    {"NameFromTheLastRow", {{"A", "4"}, {"B", "5"}, kEmptyRow}, {{"B", "4,5"}}, {}},
    // Slot 2 is used up by the second empty row, so the nameless district
    // after it lands in slot 3.
    {"TwoEmptyRowsUseTwoSlots",
     {{"A", "4"}, kEmptyRow, kEmptyRow, {"", "3"}, kEmptyRow},
     {{"A", "4"}},
     {{3, "", 3.0}}},
    {"ZeroOrNegativeAverageNeverListed",
     {{"A", "1"}, {"A", "-1"}, kEmptyRow, {"B", "-2"}, kEmptyRow, {"C", "3"}, kEmptyRow},
     {{"C", "3"}},
     {{1, "A", 0.0}, {2, "B", -2.0}}},
    {"SameTownTwiceListedTwice",
     {{"A", "4"}, kEmptyRow, {"B", "3"}, kEmptyRow, {"A", "5"}, kEmptyRow},
     {{"A", "5"}, {"A", "4"}, {"B", "3"}},
     {}},
    {"EqualAveragesInSlotOrder",
     {{"B", "4"}, kEmptyRow, {"A", "4"}, kEmptyRow, {"C", "4,5"}, kEmptyRow},
     {{"C", "4,5"}, {"B", "4"}, {"A", "4"}},
     {}},
    {"GroupOpenAtTheLastRowNotStored",
     {{"A", "4"}, kEmptyRow, {"B", "5", StudentTable::kLastStudentRow - 2}},
     {{"A", "4"}},
     {}},
    // A student without an average ends the district above it.
    {"EmptyStudentAverageEndsTheDistrict",
     {{"A", "4"}, {"A", ""}, {"B", "3"}, {"C", "5"}, kEmptyRow},
     {{"A", "4"}, {"C", "4"}},
     {}},
    {"SingleStudentCutToThreeCharacters", {{"A", "4,83"}, kEmptyRow}, {{"A", "4,8"}}, {}},
    {"QuotientOf12_35WrittenAs12", {{"A", "12,3"}, {"A", "12,4"}, kEmptyRow}, {{"A", "12"}}, {}},
    {"IntegerDigitsCutToo", {{"A", "1234"}, kEmptyRow}, {{"A", "123"}}, {}},
};

class DistrictAveragesGrouping : public testing::TestWithParam<GroupingCase> {};

TEST_P(DistrictAveragesGrouping, RanksTheNamedDistricts) {
    const GroupingCase& testCase = GetParam();
    const ScopedDecimalSeparator scoped(',');
    const StudentTable students = studentsOf(testCase.students);
    DistrictSlots slots;
    DistrictTable districts;
    RecordingPresenter presenter(districts);

    CalcDistrictAverages(students, slots, districts, presenter);

    EXPECT_EQ(rowsOf(districts), completedRun(testCase.ranked));
    EXPECT_EQ(slots, slotsHolding(testCase.leftInSlots));
    EXPECT_EQ(presenter.calls(), kWindowOnly);
}

INSTANTIATE_TEST_SUITE_P(Cases, DistrictAveragesGrouping, testing::ValuesIn(kGroupingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A student's row cleared after the averages were worked out.

constexpr Cp1251Literal kProkopyevsk{u8"Прокопьевск"};

using Marks = std::vector<std::string>;

struct ClearedRowCase {
    const char* name;
    int clearedRow;
    TableRows ranked;
};

// Калтан in rows 1 and 2, Осиники in 4 and 5, Прокопьевск in 7 to 9.
const ClearedRowCase kClearedRows[] = {
    // The district's last row, which names it.
    {"LastOfADistrict",
     5,
     {{kOsiniki.str(), "5"}, {kProkopyevsk.str(), "4,3"}, {kKaltan.str(), "3,7"}}},
    {"LastOfTheFirstDistrict",
     2,
     {{kOsiniki.str(), "4,9"}, {kKaltan.str(), "4,3"}, {kProkopyevsk.str(), "4,3"}}},
    // Inside a district it ends the district there: two runs of one town.
    {"InsideADistrict",
     8,
     {{kOsiniki.str(), "4,9"},
      {kProkopyevsk.str(), "4"},
      {kProkopyevsk.str(), "4"},
      {kKaltan.str(), "3,7"}}},
};

class DistrictAveragesClearedRow : public testing::TestWithParam<ClearedRowCase> {};

TEST_P(DistrictAveragesClearedRow, EndsItsDistrictAndEveryDistrictIsRanked) {
    const ClearedRowCase& testCase = GetParam();
    const ScopedDecimalSeparator scoped(',');
    const std::vector<std::pair<std::string, Marks>> rows{
        {kKaltan.str(), {"5", "4", "4", "-", "-", "-"}},
        {kKaltan.str(), {"5", "4", "4", "-", "", "3"}},
        {"", {}},
        {kOsiniki.str(), {"5", "5", "5", "5", "5", "5"}},
        {kOsiniki.str(), {"5", "5", "5", "5", "5", "4"}},
        {"", {}},
        {kProkopyevsk.str(), {"3", "4", "5", "-", "-", "-"}},
        {kProkopyevsk.str(), {"5", "5", "5", "5", "5", "5"}},
        {kProkopyevsk.str(), {"4", "4", "4", "4", "4", "4"}},
    };
    StudentTable students;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        students.SetCell(StudentTable::kTownColumn, row, rows[i].first);
        students.SetCell(StudentTable::kNameColumn, row, rows[i].first.empty() ? "" : "Name");
        for (std::size_t mark = 0; mark < rows[i].second.size(); ++mark) {
            students.SetCell(StudentTable::kFirstMarkColumn + static_cast<int>(mark), row,
                             rows[i].second[mark]);
        }
    }
    DistrictSlots slots;
    DistrictTable districts;
    RecordingPresenter presenter(districts);
    CalcStudentAverages(students);
    CalcDistrictAverages(students, slots, districts, presenter);
    ASSERT_EQ(rowsOf(districts),
              completedRun(
                  {{kOsiniki.str(), "4,9"}, {kProkopyevsk.str(), "4,3"}, {kKaltan.str(), "3,7"}}));

    for (int column = StudentTable::kTownColumn; column <= StudentTable::kLastMarkColumn;
         ++column) {
        students.SetCell(column, testCase.clearedRow, "");
    }
    CalcStudentAverages(students);
    EXPECT_EQ(students.GetCell(StudentTable::kAverageColumn, testCase.clearedRow), "");
    CalcDistrictAverages(students, slots, districts, presenter);

    EXPECT_EQ(rowsOf(districts), completedRun(testCase.ranked));
}

INSTANTIATE_TEST_SUITE_P(Rows, DistrictAveragesClearedRow, testing::ValuesIn(kClearedRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DistrictAverages, The101stDistrictGoesToTheHiddenRow) {
    std::vector<Rows> runs;
    for (int district = 1; district <= 101; ++district) {
        runs.push_back({"D" + std::to_string(district), district <= 100 ? "5" : "1"});
        runs.push_back(kEmptyRow);
    }
    students_ = studentsOf(runs);

    run();

    TableRows ranked;
    for (int district = 1; district <= 101; ++district) {
        ranked.emplace_back("D" + std::to_string(district), district <= 100 ? "5" : "1");
    }
    EXPECT_EQ(rowsOf(districts_), completedRun(ranked));
    EXPECT_EQ(slots_, DistrictSlots{});
}

TEST_F(DistrictAverages, SecondRunOnTheSameTableWritesTheSame) {
    students_ = studentsOf({{"A", "4"}, kEmptyRow, {"", "5"}, kEmptyRow, {"B", "3"}, kEmptyRow});
    run();
    const TableRows once = rowsOf(districts_);
    const DistrictSlots slotsOnce = slots_;

    run();

    EXPECT_EQ(rowsOf(districts_), once);
    EXPECT_EQ(slots_, slotsOnce);
}

// ---------------------------------------------------------------------------
// Refusals and failures: nothing changes.

TEST_F(DistrictAverages, WithoutStudentAveragesOnlyShowsTheGuardMessage) {
    students_ = studentsOf({{"A", ""}, {"A", "4"}, {"A", "5"}, kEmptyRow});
    fillWithEarlierTexts(districts_);
    slots_ = slotsHolding({{1, "old", 3.0}, {7, "", 2.0}});
    const TableRows before = rowsOf(districts_);
    const DistrictSlots slotsBefore = slots_;

    run();

    EXPECT_EQ(presenter_.calls(), std::vector<std::string>{kGuardMessage.str()});
    EXPECT_EQ(rowsOf(districts_), before);
    EXPECT_EQ(slots_, slotsBefore);
}

struct FailingCase {
    const char* name;
    Rows badRow;
    bool overflow;
    const char* message;
};

const FailingCase kFailingCases[] = {
    {"TextThatIsNotANumber", {"B", "4.5"}, false, "'4.5' is not a valid floating point value"},
    {"SumBeyondDouble", {"B", "1E308"}, true, "Floating point overflow"},
};

class DistrictAveragesFailing : public testing::TestWithParam<FailingCase> {};

// The slots are left as they were too: the run works on its own until it
// has completed.
TEST_P(DistrictAveragesFailing, LeavesTableAndSlotsAndShowsNoWindow) {
    const FailingCase& testCase = GetParam();
    const ScopedDecimalSeparator scoped(',');
    // A district is stored before the failing row.
    const StudentTable students =
        studentsOf({{"A", "4"}, kEmptyRow, {"B", "1E308"}, testCase.badRow, {"B", "5"}, kEmptyRow});
    DistrictSlots slots = slotsHolding({{1, "old", 3.0}, {9, "", 2.0}});
    DistrictTable districts;
    fillWithEarlierTexts(districts);
    RecordingPresenter presenter(districts);
    const TableRows before = rowsOf(districts);
    const DistrictSlots slotsBefore = slots;

    try {
        CalcDistrictAverages(students, slots, districts, presenter);
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_FALSE(testCase.overflow);
        EXPECT_EQ(error.message(), testCase.message);
    } catch (const EOverflow& error) {
        EXPECT_TRUE(testCase.overflow);
        EXPECT_EQ(error.message(), testCase.message);
    }

    EXPECT_EQ(rowsOf(districts), before);
    EXPECT_EQ(slots, slotsBefore);
    EXPECT_TRUE(presenter.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DistrictAveragesFailing, testing::ValuesIn(kFailingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A nameless district does not hide the others.

// Taken literally, every pass would select the nameless slot 1 with the
// highest average and write nothing: A and B would never be listed and the
// rows would keep their earlier texts.
TEST_F(DistrictAverages, NamelessDistrictDoesNotHideTheOthers) {
    students_ = studentsOf({{"", "5"}, kEmptyRow, {"A", "4"}, kEmptyRow, {"B", "3"}, kEmptyRow});
    fillWithEarlierTexts(districts_);

    const TableRow hidden = rowsOf(districts_).back();

    run();

    EXPECT_EQ(rowsOf(districts_), completedRun({{"A", "4"}, {"B", "3"}}, ',', hidden));
    EXPECT_EQ(slots_, slotsHolding({{1, "", 5.0}}));
}

// ---------------------------------------------------------------------------
// Nothing carries over between runs in the slots.

struct CarryOverCase {
    const char* name;
    std::vector<Rows> firstRun;
    std::vector<Rows> secondRun;
};

const CarryOverCase kCarryOverCases[] = {
    // Taken literally, slot 1 keeps the name A (its zero average kept it out
    // of the ranking) and the second run pairs it with 4: "A 4" is listed.
    {"OldNameWithNewAverage", {{"A", "1"}, {"A", "-1"}, kEmptyRow}, {{"", "4"}, kEmptyRow}},
    // Taken literally, slot 1 keeps the nameless 4 and the second run names
    // it A although A's own sum is zero: "A 4" is listed.
    {"OldAverageWithNewName", {{"", "4"}, kEmptyRow}, {{"A", "1"}, {"A", "-1"}, kEmptyRow}},
};

class DistrictAveragesCarryOver : public testing::TestWithParam<CarryOverCase> {};

TEST_P(DistrictAveragesCarryOver, SecondRunSeesOnlyItsOwnTable) {
    const CarryOverCase& testCase = GetParam();
    const ScopedDecimalSeparator scoped(',');
    DistrictSlots slots;
    DistrictTable districts;
    RecordingPresenter presenter(districts);
    CalcDistrictAverages(studentsOf(testCase.firstRun), slots, districts, presenter);
    ASSERT_NE(slots, DistrictSlots{}) << "the first run must leave something in a slot";
    const StudentTable second = studentsOf(testCase.secondRun);

    CalcDistrictAverages(second, slots, districts, presenter);

    DistrictSlots alone;
    DistrictTable aloneTable;
    RecordingPresenter alonePresenter(aloneTable);
    CalcDistrictAverages(second, alone, aloneTable, alonePresenter);
    EXPECT_EQ(rowsOf(districts), completedRun({}));
    EXPECT_EQ(rowsOf(districts), rowsOf(aloneTable));
    EXPECT_EQ(slots, alone);
}

INSTANTIATE_TEST_SUITE_P(Cases, DistrictAveragesCarryOver, testing::ValuesIn(kCarryOverCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Rows a run does not write are emptied.

// Taken literally, rows 2 and 3 would keep B and C from the first run and
// row 50 the user's text, so the window and the map would show districts
// that no longer exist.
TEST_F(DistrictAverages, CompletedRunEmptiesTheRowsItDoesNotWrite) {
    students_ = studentsOf({{"A", "4"}, kEmptyRow, {"B", "3"}, kEmptyRow, {"C", "2"}, kEmptyRow});
    run();
    districts_.SetCell(DistrictTable::kTownColumn, 50, "typed");
    districts_.SetCell(DistrictTable::kAverageColumn, 50, "9");
    students_ = studentsOf({{"C", "5"}, kEmptyRow});

    run();

    EXPECT_EQ(rowsOf(districts_), completedRun({{"C", "5"}}));
}

// ---------------------------------------------------------------------------
// More districts than slots.

struct SlotLimitCase {
    const char* name;
    std::vector<Rows> students;
    bool refused;
    TableRows ranked;
};

const SlotLimitCase kSlotLimitCases[] = {
    {"NameAndAverageInSlot102", districtAThenEmptyRows(101, {{"B", "5"}, kEmptyRow}), true, {}},
    // Row 102 closes nothing of its own; the row after it stores the name B.
    {"NameOnlyInSlot102", districtAThenEmptyRows(100, {{"B", ""}, kEmptyRow}), true, {}},
    {"AverageOnlyInSlot102", districtAThenEmptyRows(101, {{"", "5"}, kEmptyRow}), true, {}},
    {"StoringInSlot101",
     districtAThenEmptyRows(100, {{"B", "5"}, kEmptyRow}),
     false,
     {{"B", "5"}, {"A", "4"}}},
    {"NothingStoredPastSlot101", districtAThenEmptyRows(1000), false, {{"A", "4"}}},
};

class DistrictAveragesSlotLimit : public testing::TestWithParam<SlotLimitCase> {};

// Taken literally, a group past slot 101 would be stored beyond the slots;
// it is refused as a whole instead, and groups that store nothing do not
// count.
TEST_P(DistrictAveragesSlotLimit, RefusesOnlyAGroupThatWouldStorePastTheLastSlot) {
    const SlotLimitCase& testCase = GetParam();
    const ScopedDecimalSeparator scoped(',');
    const StudentTable students = studentsOf(testCase.students);
    DistrictSlots slots = slotsHolding({{1, "old", 3.0}, {9, "", 2.0}});
    DistrictTable districts;
    fillWithEarlierTexts(districts);
    RecordingPresenter presenter(districts);
    const TableRows before = rowsOf(districts);
    const DistrictSlots slotsBefore = slots;

    CalcDistrictAverages(students, slots, districts, presenter);

    if (testCase.refused) {
        EXPECT_EQ(presenter.calls(), std::vector<std::string>{kTooManyDistrictsMessage.str()});
        EXPECT_EQ(rowsOf(districts), before);
        EXPECT_EQ(slots, slotsBefore);
    } else {
        EXPECT_EQ(presenter.calls(), kWindowOnly);
        EXPECT_EQ(rowsOf(districts), completedRun(testCase.ranked, ',', before.back()));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DistrictAveragesSlotLimit, testing::ValuesIn(kSlotLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marks
