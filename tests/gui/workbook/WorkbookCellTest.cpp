// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include <string>

#include "GuiTestMain.h"
#include "ScopedDecimalSeparator.h"
#include "workbook/ColumnWidths.h"
#include "workbook/WorkbookCell.h"

using marks::gui::ColumnWidths;
using marks::gui::WorkbookCell;

Q_DECLARE_METATYPE(WorkbookCell::Kind)

class WorkbookCellTest : public QObject {
    Q_OBJECT

  private slots:
    // What a cell's text becomes, and what a spreadsheet shows of it.
    void kinds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<char>("separator");
        QTest::addColumn<WorkbookCell::Kind>("kind");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        using Kind = WorkbookCell::Kind;
        QTest::newRow("nothing") << "" << ',' << Kind::Empty << 0.0 << ""
                                 << "";
        QTest::newRow("a town") << "Калтан" << ',' << Kind::Text << 0.0 << ""
                                << "Калтан";
        QTest::newRow("a mark") << "5" << ',' << Kind::Number << 5.0 << "0"
                                << "5";
        QTest::newRow("an average") << "4,5" << ',' << Kind::Number << 4.5 << "0.0"
                                    << "4,5";
        QTest::newRow("the other separator is text") << "4.5" << ',' << Kind::Text << 0.0 << ""
                                                     << "4.5";
        QTest::newRow("with a point in force") << "4.5" << '.' << Kind::Number << 4.5 << "0.0"
                                               << "4.5";
        QTest::newRow("spaces around a number are not shown")
            << " 5 " << ',' << Kind::Number << 5.0 << "0"
            << "5";
        QTest::newRow("leading zeros stay") << "007" << ',' << Kind::Number << 7.0 << "000"
                                            << "007";
        QTest::newRow("an exponent shows as the format has it")
            << "1,2E-5" << ',' << Kind::Number << 1.2e-5 << "0.0E-0"
            << "0.0E-0";
        QTest::newRow("too many decimals for a fixed format")
            << "0,0000000000000000000000000000001" << ',' << Kind::Number << 1e-31 << "0E-0"
            << "0E-0";
        QTest::newRow("more digits than a spreadsheet keeps")
            << "0123456789012345678" << ',' << Kind::Text << 0.0 << ""
            << "0123456789012345678";
        QTest::newRow("past a spreadsheet's magnitudes")
            << "1E400" << ',' << Kind::Text << 0.0 << ""
            << "1E400";
        QTest::newRow("a formula is text") << "=1+1" << ',' << Kind::Text << 0.0 << ""
                                           << "=1+1";
        QTest::newRow("a character Windows-1251 lacks is text")
            << "5½" << ',' << Kind::Text << 0.0 << ""
            << "5½";
    }

    void kinds() {
        QFETCH(QString, text);
        QFETCH(char, separator);
        QFETCH(WorkbookCell::Kind, kind);
        QFETCH(double, number);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        const marks::ScopedDecimalSeparator scoped(separator);
        const WorkbookCell cell = WorkbookCell::of(text);
        QCOMPARE(cell.kind(), kind);
        QCOMPARE(cell.text(), text);
        QCOMPARE(cell.number(), number);
        QCOMPARE(QString::fromStdString(cell.format()), format);
        QCOMPARE(cell.shown(), shown);
    }

    // A column is as wide as its heading beside the filter's button and as
    // what it shows of its widest cell, in digits' widths.
    void widths_data() {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<double>("width");
        QTest::newRow("a heading alone") << "Город" << QStringList{} << 5 * 1.05 + 4;
        QTest::newRow("no heading") << "" << QStringList{} << 4.0;
        QTest::newRow("the widest cell") << "" << QStringList{"ab", "abcd", "a"} << 4 * 1.05 + 2;
        QTest::newRow("a heading wider than the cells")
            << "Средний балл" << QStringList{"4,5"} << 12 * 1.05 + 4;
        QTest::newRow("a number without its spaces")
            << "" << QStringList{"   12345   "} << 5 * 1.05 + 2;
        QTest::newRow("a text with its spaces") << "" << QStringList{"  abcde  "} << 9 * 1.05 + 2;
        QTest::newRow("a small number as its exponent shows")
            << "" << QStringList{"0,0000000000000000000000000000001"} << 4 * 1.05 + 2;
        QTest::newRow("at most what a spreadsheet takes")
            << "" << QStringList{QString(300, u'ж')} << 255.0;
    }

    void widths() {
        QFETCH(QString, heading);
        QFETCH(QStringList, cells);
        QFETCH(double, width);
        const marks::ScopedDecimalSeparator comma(',');
        // Column 1 of two: the other keeps to its own heading.
        ColumnWidths widths(2);
        widths.fitHeading(0, QStringLiteral("Место"));
        widths.fitHeading(1, heading);
        for (const QString& text : cells) {
            widths.fit(1, WorkbookCell::of(text));
        }
        QCOMPARE(widths.width(1), width);
        QCOMPARE(widths.width(0), 5 * 1.05 + 4);
    }
};

MARKS_GUI_TEST_MAIN(WorkbookCellTest)
#include "WorkbookCellTest.moc"
