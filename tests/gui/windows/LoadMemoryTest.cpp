// SPDX-License-Identifier: GPL-3.0-or-later
#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <cstdio>

#include "BoxRecorder.h"
#include "GuiTestMain.h"
#include "GuiTestSupport.h"
#include "files/TextFileReader.h"
#include "grid/StringGrid.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

using marks::TextFileReader;
using marks::gui::BoxRecorder;
using marks::gui::TForm1;
using marks::gui::TForm2;
using marks::gui::TForm3;

namespace {

#ifdef _WIN32
PROCESS_MEMORY_COUNTERS memoryCounters() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}

long residentBytes() {
    return static_cast<long>(memoryCounters().WorkingSetSize);
}

long peakResidentBytes() {
    return static_cast<long>(memoryCounters().PeakWorkingSetSize);
}
#else
long residentBytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

long peakResidentBytes() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024;
}
#endif

}  // namespace

// What a loaded text costs the running program, against what the load's
// bound counts for it. Its own process, so that no earlier test's peak hides
// this one's.
class LoadMemoryTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { QFile::remove(marks::gui::test::databasePath()); }

    void aLongCyrillicLineHeldAndDrawnCostsNoMoreThanTheBoundCounts() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer keeps freed memory resident for a while");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        QSKIP("the address sanitizer keeps freed memory resident for a while");
#endif
#endif
        BoxRecorder boxes;
        marks::gui::test::writeDatabase("\r\n");
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        QVERIFY(marks::gui::test::showAndActivate(form));
        QCoreApplication::processEvents();

        // Cyrillic letters cost the most: two bytes each in UTF-8 on the way to the screen.
        constexpr qsizetype kLine = 64 << 20;
        marks::gui::test::writeDatabase(QByteArray(kLine, '\xE0') + "\r\n");
        const long before = residentBytes();
        form.Button2->click();
        QCoreApplication::processEvents();
        form.Sg->viewport()->grab();  // draws the cell that holds the line
        const long growth = peakResidentBytes() - before;
        qInfo("grew by %.2f bytes a byte", static_cast<double>(growth) / kLine);

        QCOMPARE(boxes.boxes.size(), 0);
        QCOMPARE(form.studentTable().GetCell(0, 1).size(), static_cast<std::size_t>(kLine));
        QVERIFY2(growth <= static_cast<long>(TextFileReader::kMemoryPerTextByte) * kLine,
                 qPrintable(QStringLiteral("grew by %1 bytes").arg(growth)));
        // Else the measure missed the drawing, and with it the grid's copies.
        QVERIFY2(growth >= 3 * kLine, qPrintable(QStringLiteral("grew by %1 bytes").arg(growth)));
    }
};

MARKS_GUI_TEST_MAIN(LoadMemoryTest)
#include "LoadMemoryTest.moc"
