// SPDX-License-Identifier: GPL-3.0-or-later
// A full class list, 1001 rows, written as a workbook against the floor: the
// same cells written to a file as plain text, tab between cells, in turn
// with it.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <stdexcept>

#include "Application.h"
#include "RatioReporter.h"
#include "platform/PlatformEnvironment.h"
#include "workbook/WorkbookFile.h"
#include "workbook/WorkbookSheet.h"

namespace {

// The program's application object, made once and left for the process's
// end to reclaim (see the map window benchmark).
void application() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    marks::gui::PlatformEnvironment::prepareBeforeApplication();
    static int argc = 1;
    static char name[] = "workbook_bench";
    static char* argv[] = {name, nullptr};
    static const auto* instance = new marks::gui::Application(argc, argv);
    static_cast<void>(instance);
}

// Names, six marks and an average in every row, the empty row after each
// district of 24 students as the table has it.
marks::gui::WorkbookSheet fullClassList() {
    marks::gui::WorkbookSheet sheet{QStringLiteral("Оценки"),
                                    {"Город", "Фамилия имя отчество", "Физика", "Матем.", "Информ.",
                                     "Химия", "Англ.", "История", "Средний Бал"},
                                    {}};
    for (int row = 1; row <= 1001; ++row) {
        if (row % 25 == 0) {
            sheet.rows << QStringList(9);
            continue;
        }
        QStringList cells{QStringLiteral("Новокузнецк"),
                          QStringLiteral("Ученица %1 Елизавета Фёдоровна").arg(row)};
        for (int mark = 0; mark < 6; ++mark) {
            cells << (mark == 5 && row % 7 == 0 ? QStringLiteral("-")
                                                : QString::number(2 + (row + mark) % 4));
        }
        cells << QStringLiteral("4,33");
        sheet.rows << cells;
    }
    return sheet;
}

void writePlainText(const marks::gui::WorkbookSheet& sheet, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("cannot write the text file");
    }
    file.write(sheet.headings.join(QLatin1Char('\t')).toUtf8() + '\n');
    for (const QStringList& row : sheet.rows) {
        file.write(row.join(QLatin1Char('\t')).toUtf8() + '\n');
    }
}

void fullTableWorkbookOverText(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    application();
    const marks::gui::WorkbookSheet sheet = fullClassList();
    QTemporaryDir directory;
    const QString workbook = directory.filePath(QStringLiteral("table.xlsx"));
    const QString text = directory.filePath(QStringLiteral("table.txt"));
    std::chrono::duration<double> floor{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        writePlainText(sheet, text);
        const auto t1 = Clock::now();
        marks::gui::WorkbookFile file(QStringLiteral("marks"), QDateTime::currentDateTime());
        file.add(sheet);
        const bool written = !file.save(workbook);
        const auto t2 = Clock::now();
        if (!written) {
            state.SkipWithError("no workbook was written");
            break;
        }
        floor += t1 - t0;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["text"] = benchmark::Counter(floor.count(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(fullTableWorkbookOverText)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace marks::bench {

std::vector<RatioReporter::Pair> benchmarkRatios() {
    return {
        {{"full table as a workbook", "fullTableWorkbookOverText"},
         {"plain text in turn", "fullTableWorkbookOverText", "text"}},
    };
}

}  // namespace marks::bench
