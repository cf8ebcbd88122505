// SPDX-License-Identifier: GPL-3.0-or-later
// Pasting a whole table's worth of cells (1001 rows of the eight stored
// columns) against writing the same cells with SetCell in a loop, in the
// same run. The paste keeps every replaced text for undo, as the program
// does; it takes over a fresh copy of the block made outside the timing,
// while the loop copies each text from one block, as SetCell takes it.

#include <benchmark/benchmark.h>

#include <string>

#include "RatioReporter.h"
#include "platform/Cp1251Literal.h"
#include "records/CellBlock.h"
#include "records/RangeEdit.h"
#include "records/StudentTable.h"
#include "records/UndoHistory.h"

namespace marks {
namespace {

constexpr Cp1251Literal kTown{u8"Новокузнецк"};
constexpr Cp1251Literal kName{u8"Фамилия Имя Отчество"};
constexpr int kColumns = 8;
constexpr int kRows = StudentTable::kLastStudentRow;
constexpr CellRange kWritable{0, 1, StudentTable::kColumns - 1, StudentTable::kLastStudentRow};

// A class list as it comes from a spreadsheet; `variant` makes every cell
// differ from the other variant's.
CellBlock classList(int variant) {
    CellBlock block(kColumns, kRows);
    for (int row = 0; row < kRows; ++row) {
        block.cell(0, row) = kTown.str() + std::to_string(variant);
        block.cell(1, row) = kName.str() + " " + std::to_string(row * 2 + variant);
        for (int column = 2; column < kColumns; ++column) {
            block.cell(column, row) = std::to_string((row + column + variant) % 4 + 2);
        }
    }
    return block;
}

const CellBlock& block(int variant) {
    static const CellBlock blocks[2] = {classList(0), classList(1)};
    return blocks[variant];
}

void BM_SetCellLoop(benchmark::State& state) {
    StudentTable table;
    int variant = 0;
    for (auto _ : state) {
        // Paused as the paste is, so the pause costs both sides alike.
        state.PauseTiming();
        state.ResumeTiming();
        const CellBlock& texts = block(variant);
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                table.SetCell(column, row + 1, texts.cell(column, row));
            }
        }
        benchmark::DoNotOptimize(table.GetCell(0, 1).data());
        variant ^= 1;
    }
}
BENCHMARK(BM_SetCellLoop);

// `full`: the history is at its memory budget, so each paste also forgets
// the oldest step, long out of the cache. Else it has room, as for a
// teacher's few pastes, and the last paste's step is let go outside the timing.
void pasteInto(benchmark::State& state, bool full) {
    StudentTable table;
    UndoHistory history;
    int variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The block as the clipboard hands it over.
        CellBlock pasted = block(variant);
        if (!full) {
            history = UndoHistory();
        }
        state.ResumeTiming();
        RangeEdit::PasteResult result =
            RangeEdit::paste(table.grid(), kWritable, std::move(pasted), CellRange::cell(0, 1));
        history.push(std::move(result.step));
        benchmark::DoNotOptimize(table.GetCell(0, 1).data());
        variant ^= 1;
    }
}

void BM_Paste(benchmark::State& state) {
    pasteInto(state, false);
}
BENCHMARK(BM_Paste);

void BM_PasteIntoFullHistory(benchmark::State& state) {
    pasteInto(state, true);
}
BENCHMARK(BM_PasteIntoFullHistory);

}  // namespace

namespace bench {

std::vector<RatioReporter::Pair> benchmarkRatios() {
    const RatioReporter::Side loop{"SetCell of the same cells", "BM_SetCellLoop"};
    return {{{"Paste of 1001 x 8 cells", "BM_Paste"}, loop},
            {{"The same paste into a full history", "BM_PasteIntoFullHistory"}, loop}};
}

}  // namespace bench
}  // namespace marks
