// SPDX-License-Identifier: GPL-3.0-or-later
#include <QStringList>
#include <QTest>

#include "GuiTestMain.h"
#include "print/Pagination.h"

using marks::gui::Pagination;

namespace {

// "xx.x": rows with text and empty rows, in order.
QList<bool> blanks(const QString& rows) {
    QList<bool> blank;
    for (const QChar row : rows) {
        // Only a dot marks an empty row; any other character counts as text.
        blank << (row == u'.');
    }
    return blank;
}

// "0-2 3-5": each page's rows, [first, end).
QString written(const QList<Pagination::PageRows>& pages) {
    QStringList all;
    for (const Pagination::PageRows& page : pages) {
        all << QStringLiteral("%1-%2").arg(page.first).arg(page.end);
    }
    return all.join(u' ');
}

}  // namespace

// Checks how Pagination::pages splits a table's rows into pages, where a district is a run of rows
// with text. Each case spells its rows and the expected pages as strings, which the helpers above
// convert, so a failed comparison prints readable page lists.
class PaginationTest : public QObject {
    Q_OBJECT

  private slots:
    void pages_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QString>("pages");
        QTest::newRow("no rows, one empty page") << "" << 3 << "0-0";
        QTest::newRow("all on one page") << "xx.xx" << 5 << "0-5";
        QTest::newRow("exactly a page") << "xxx" << 3 << "0-3";
        QTest::newRow("the empty row at the break is left out") << "xx.xx.xx" << 5 << "0-5 6-8";
        QTest::newRow("every empty row at the break is left out") << "xx...xx" << 3 << "0-2 5-7";
        // Rows 3 to 5 would cross the foot at 4, so the page ends at 2 and empty row 2 is dropped.
        QTest::newRow("a district that would cross the foot moves on whole")
            << "xx.xxx" << 4 << "0-2 3-6";
        QTest::newRow("a district as long as a page moves on whole") << "x.xxx" << 3 << "0-1 2-5";
        QTest::newRow("a district ending at the foot stays") << "x.xx.x" << 4 << "0-4 5-6";
        QTest::newRow("a district longer than a page is cut at each foot")
            << "xxxxxxx" << 3 << "0-3 3-6 6-7";
        QTest::newRow("what is left of a cut district begins the next page")
            << "xxxxx.xx" << 3 << "0-3 3-5 6-8";
        // Five rows cannot fit on a page of three anyway, so the district starts at row 2 instead
        // of moving on.
        QTest::newRow("a long district after a short one starts on the same page")
            << "x.xxxxx" << 3 << "0-3 3-6 6-7";
        QTest::newRow("empty rows before the first district stay on the first page")
            << ".xx.x" << 3 << "0-3 4-5";
        // Unlike empty rows between districts, leading ones are kept, even as a page without text.
        QTest::newRow("empty rows before a district that moves on are a page")
            << "..xx" << 3 << "0-2 2-4";
        QTest::newRow("empty rows at the table's end stay on its last page")
            << "xx.xx.." << 8 << "0-7";
        // The second page could hold row 5, but the empty run goes on past its foot at 6, so both
        // empty rows go.
        QTest::newRow("empty rows at the end that a page break reaches are left out")
            << "xx.xx.." << 3 << "0-2 3-5";
        QTest::newRow("one row a page") << "x.xx" << 1 << "0-1 2-3 3-4";
    }

    void pages() {
        QFETCH(QString, rows);
        QFETCH(int, perPage);
        QFETCH(QString, pages);
        QCOMPARE(written(Pagination::pages(blanks(rows), perPage)), pages);
    }
};

MARKS_GUI_TEST_MAIN(PaginationTest)
#include "PaginationTest.moc"
