// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "FaultyFileOps.h"
#include "TableHelpers.h"
#include "TestFiles.h"
#include "files/EInOutError.h"
#include "platform/EConvertError.h"
#include "records/DatabaseFile.h"
#include "records/RangeEdit.h"
#include "records/UndoHistory.h"
#include "statistics/StudentAverages.h"

namespace marks {
namespace {

constexpr CellRange kWritable{0, 1, 8, 1001};
constexpr CellRange kStoredColumns{0, 1, 7, 1001};
constexpr CellRange kAverages{8, 1, 8, 1001};

UndoStep edit(CellGrid& grid, int column, int row, const std::string& text) {
    return RangeEdit::paste(grid, kWritable, CellBlock::fromRows({{text}}),
                            CellRange::cell(column, row))
        .step;
}

TEST(UndoStep, AppliedTwiceLeavesTheGridAsItWas) {
    CellGrid grid(3, 3);
    grid.setCell(1, 1, "before");
    UndoStep step;
    step.add(1, 1, grid.exchange(1, 1, "after"));
    step.add(2, 0, grid.exchange(2, 0, std::string(100, 'x')));
    EXPECT_EQ(step.area(), (CellRange{1, 0, 2, 1}));
    const std::size_t small = step.bytes();
    step.apply(grid);
    EXPECT_EQ(grid.cell(1, 1), "before");
    EXPECT_EQ(grid.cell(2, 0), "");
    // It now holds the long text, and counts it.
    EXPECT_GT(step.bytes(), small + 100);
    step.apply(grid);
    EXPECT_EQ(grid.cell(1, 1), "after");
    EXPECT_EQ(grid.cell(2, 0), std::string(100, 'x'));
}

TEST(UndoHistory, UndoesAndRedoesInOrder) {
    StudentTable table;
    UndoHistory history;
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    history.push(edit(table.grid(), 0, 1, "a"));
    history.push(edit(table.grid(), 0, 1, "b"));
    history.push(edit(table.grid(), 3, 7, "c"));

    EXPECT_EQ(history.undo(table.grid()), CellRange::cell(3, 7));
    EXPECT_EQ(table.GetCell(3, 7), "");
    history.undo(table.grid());
    EXPECT_EQ(table.GetCell(0, 1), "a");
    EXPECT_TRUE(history.canRedo());
    history.redo(table.grid());
    EXPECT_EQ(table.GetCell(0, 1), "b");
    history.undo(table.grid());
    history.undo(table.grid());
    EXPECT_EQ(table.GetCell(0, 1), "");
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(history.undo(table.grid()).empty());
    EXPECT_EQ(history.redoCount(), 3u);
}

TEST(UndoHistory, NewStepDropsTheRedoButAnEmptyOneDoesNot) {
    StudentTable table;
    UndoHistory history;
    history.push(edit(table.grid(), 0, 1, "a"));
    history.push(edit(table.grid(), 0, 2, "b"));
    history.undo(table.grid());
    history.push(UndoStep());
    EXPECT_TRUE(history.canRedo());
    history.push(edit(table.grid(), 0, 3, "c"));
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoCount(), 2u);
    EXPECT_TRUE(history.redo(table.grid()).empty());
    EXPECT_EQ(table.GetCell(0, 2), "");
}

// A hundred loads of a whole table fit with room to spare.
TEST(UndoHistory, KeepsAHundredWholeTableChanges) {
    StudentTable table;
    UndoHistory history;
    for (int step = 1; step <= 100; ++step) {
        history.record(table.grid(), kStoredColumns, [&] {
            for (int row = 1; row <= 1001; ++row) {
                for (int column = 0; column <= 7; ++column) {
                    table.SetCell(column, row,
                                  column == 1 ? "Фамилия Имя Отчество " + std::to_string(step)
                                              : std::to_string(step % 5 + row % 2));
                }
            }
        });
    }
    EXPECT_EQ(history.undoCount(), 100u);
    EXPECT_LE(history.bytes(), UndoHistory::kDefaultByteBudget);
    while (history.canUndo()) {
        history.undo(table.grid());
    }
    EXPECT_EQ(test::firstDifference(test::storedCells(table),
                                    std::vector<std::string>(DatabaseFile::kLines, "")),
              "");
}

TEST(UndoHistory, ForgetsTheOldestBeyondItsSteps) {
    StudentTable table;
    UndoHistory history(100);
    for (int step = 1; step <= 150; ++step) {
        history.push(edit(table.grid(), 0, 1, std::to_string(step)));
    }
    EXPECT_EQ(history.undoCount(), 100u);
    while (history.canUndo()) {
        history.undo(table.grid());
    }
    EXPECT_EQ(table.GetCell(0, 1), "50");
}

TEST(UndoHistory, StaysWithinItsBudgetButKeepsTheNewestStep) {
    StudentTable table;
    const std::string longText(1000, 'x');
    UndoHistory history(1000, 10000);
    for (int row = 1; row <= 50; ++row) {
        table.SetCell(0, row, longText);
        history.push(edit(table.grid(), 0, row, ""));
        EXPECT_LE(history.bytes(), 10000u);
    }
    EXPECT_GE(history.undoCount(), 5u);
    EXPECT_LT(history.undoCount(), 10u);

    // One step larger than the whole budget is still kept, alone.
    for (int row = 1; row <= 20; ++row) {
        table.SetCell(2, row, longText);
    }
    history.push(RangeEdit::clear(table.grid(), kWritable, {2, 1, 2, 20}));
    EXPECT_EQ(history.undoCount(), 1u);
    EXPECT_GT(history.bytes(), 20000u);
    history.undo(table.grid());
    EXPECT_EQ(table.GetCell(2, 20), longText);
    EXPECT_TRUE(history.canRedo());
    history.redo(table.grid());
    EXPECT_EQ(table.GetCell(2, 20), "");
}

TEST(UndoHistory, RecordKeepsWhatAFailingOperationChanged) {
    StudentTable table;
    UndoHistory history;
    EXPECT_THROW(history.record(table.grid(), kWritable,
                                [&] {
                                    table.SetCell(0, 1, "a");
                                    table.SetCell(0, 2, "b");
                                    throw std::runtime_error("stop");
                                }),
                 std::runtime_error);
    EXPECT_EQ(history.undoCount(), 1u);
    history.undo(table.grid());
    EXPECT_EQ(table.GetCell(0, 1), "");
    EXPECT_EQ(table.GetCell(0, 2), "");
}

// The load replaces columns 0 to 7 and empties the averages; undo brings
// back what was there, averages and all.
TEST(UndoHistory, UndoOfALoadBringsBackTheTable) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "Калтан\r\nИванов\r\n5\r\n");
    StudentTable table;
    table.SetHeadings();
    test::fillAll(table, "old");
    table.SetHeadings();
    UndoHistory history;

    history.record(table.grid(), DatabaseFile::kLoadedCells, [&] { LoadBase(table, path); });
    EXPECT_EQ(table.GetCell(0, 1), "Калтан");
    EXPECT_EQ(table.GetCell(3, 1), "");
    EXPECT_EQ(table.GetCell(8, 1), "");
    EXPECT_EQ(history.undoCount(), 1u);

    history.undo(table.grid());
    EXPECT_EQ(test::firstDifference(test::storedCells(table),
                                    std::vector<std::string>(DatabaseFile::kLines, "old")),
              "");
    for (int row = 1; row <= 1001; ++row) {
        ASSERT_EQ(table.GetCell(8, row), "old") << "row " << row;
    }
    history.redo(table.grid());
    EXPECT_EQ(table.GetCell(1, 1), "Иванов");
    EXPECT_EQ(table.GetCell(7, 1001), "");
    EXPECT_EQ(table.GetCell(8, 1001), "");
}

// A load that fails part-way keeps the cells it set, as a load does; undo
// takes back just those.
TEST(UndoHistory, UndoOfALoadThatFailedPartWay) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    std::string file;
    for (int line = 1; line <= DatabaseFile::kLines; ++line) {
        file += "new\r\n";
    }
    test::writeBytes(path, file);
    StudentTable table;
    test::fillAll(table, "old");
    UndoHistory history;

    test::FaultyFileOps ops;
    // Lines 1 to 10 read, the 11th fails.
    ops.failReadAt(10 * 5 + 2, EIO);
    EXPECT_THROW(history.record(table.grid(), DatabaseFile::kLoadedCells,
                                [&] { DatabaseFile(ops).load(table, path); }),
                 EInOutError);
    EXPECT_EQ(table.GetCell(1, 2), "new");
    EXPECT_EQ(table.GetCell(2, 2), "old");
    EXPECT_EQ(table.GetCell(8, 1001), "");
    EXPECT_EQ(history.undoCount(), 1u);

    history.undo(table.grid());
    EXPECT_EQ(test::firstDifference(test::storedCells(table),
                                    std::vector<std::string>(DatabaseFile::kLines, "old")),
              "");
    EXPECT_EQ(table.GetCell(8, 1001), "old");
}

TEST(UndoHistory, LoadThatCannotOpenIsNoStep) {
    test::TempDirectory directory;
    StudentTable table;
    UndoHistory history;
    history.push(edit(table.grid(), 0, 1, "a"));
    EXPECT_THROW(history.record(table.grid(), DatabaseFile::kLoadedCells,
                                [&] { LoadBase(table, directory / "Data.fmy"); }),
                 EInOutError);
    EXPECT_EQ(history.undoCount(), 1u);
}

TEST(UndoHistory, StudentAveragesAreOneStep) {
    StudentTable table;
    table.SetCell(2, 1, "36");
    table.SetCell(2, 2, "12");
    table.SetCell(8, 3, "typed");
    table.SetCell(2, 4, "x");
    UndoHistory history;
    EXPECT_THROW(history.record(table.grid(), kAverages, [&] { CalcStudentAverages(table); }),
                 EConvertError);
    EXPECT_EQ(table.GetCell(8, 1), "6");
    EXPECT_EQ(table.GetCell(8, 3), "") << "no marks, so no average";
    EXPECT_EQ(history.undoCount(), 1u);
    history.undo(table.grid());
    EXPECT_EQ(table.GetCell(8, 1), "");
    EXPECT_EQ(table.GetCell(8, 2), "");
    EXPECT_EQ(table.GetCell(8, 3), "typed");

    table.SetCell(2, 4, "18");
    history.record(table.grid(), kAverages, [&] { CalcStudentAverages(table); });
    EXPECT_EQ(history.undoCount(), 1u);
    history.undo(table.grid());
    EXPECT_EQ(table.GetCell(8, 4), "");
    history.redo(table.grid());
    EXPECT_EQ(table.GetCell(8, 4), "3");
}

}  // namespace
}  // namespace marks
