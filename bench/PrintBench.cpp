// SPDX-License-Identifier: GPL-3.0-or-later
// A full class list, 1001 rows, written as a PDF against the floor: the same
// cells written to a file as plain text, tab between cells, in turn with it.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <chrono>
#include <stdexcept>

#include "Application.h"
#include "RatioReporter.h"
#include "platform/PlatformEnvironment.h"
#include "print/PrintCommands.h"
#include "print/TableDocument.h"

namespace {

// The program's application object, made once and left for the process's
// end to reclaim (see the map window benchmark).
void application() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    marks::gui::PlatformEnvironment::prepareBeforeApplication();
    static int argc = 1;
    static char name[] = "print_bench";
    static char* argv[] = {name, nullptr};
    static const auto* instance = new marks::gui::Application(argc, argv);
    static_cast<void>(instance);
}

marks::gui::TableDocument fullClassList() {
    const QStringList headings{
        "Город",   "Фамилия имя отчество", "Физика", "Матем.", "Информ.", "Химия", "Англ.",
        "История", "Средний Бал"};
    QList<QStringList> rows;
    for (int row = 1; row <= 1001; ++row) {
        QStringList cells{QStringLiteral("Новокузнецк"),
                          QStringLiteral("Ученица %1 Елизавета Фёдоровна").arg(row)};
        for (int mark = 0; mark < 6; ++mark) {
            cells << QString::number(2 + (row + mark) % 4);
        }
        cells << QStringLiteral("4,33");
        rows << cells;
    }
    // The town and the name share what the marks leave, as the window prints them.
    return {headings, {92, 195, 0, 0, 0, 0, 0, 0, 0}, rows};
}

void writePlainText(const marks::gui::TableDocument& document, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("cannot write the text file");
    }
    file.write(document.headings().join(QLatin1Char('\t')).toUtf8() + '\n');
    for (const QStringList& row : document.rows()) {
        file.write(row.join(QLatin1Char('\t')).toUtf8() + '\n');
    }
}

bool writePdf(const marks::gui::TableDocument& document, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    marks::gui::PrintCommands::prepare(printer, document);
    return document.paint(printer);
}

void fullTablePdfOverText(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    application();
    const marks::gui::TableDocument document = fullClassList();
    QTemporaryDir directory;
    const QString pdf = directory.filePath(QStringLiteral("table.pdf"));
    const QString text = directory.filePath(QStringLiteral("table.txt"));
    std::chrono::duration<double> floor{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        writePlainText(document, text);
        const auto t1 = Clock::now();
        const bool written = writePdf(document, pdf);
        const auto t2 = Clock::now();
        if (!written) {
            state.SkipWithError("no PDF was written");
            break;
        }
        floor += t1 - t0;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["text"] = benchmark::Counter(floor.count(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(fullTablePdfOverText)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace marks::bench {

std::vector<RatioReporter::Pair> benchmarkRatios() {
    return {
        {{"full table as PDF", "fullTablePdfOverText"},
         {"plain text in turn", "fullTablePdfOverText", "text"}},
    };
}

}  // namespace marks::bench
