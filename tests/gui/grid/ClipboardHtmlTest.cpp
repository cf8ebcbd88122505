// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QTest>

#include "Cp1251Codec.h"
#include "GuiTestMain.h"
#include "grid/ClipboardHtml.h"
#include "records/ClipboardText.h"

using marks::CellBlock;
using marks::ClipboardText;
using marks::gui::ClipboardHtml;

namespace {

QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(MARKS_CLIPBOARD_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("no fixture %s", qPrintable(name));
    }
    return file.readAll();
}

using Rows = QList<QStringList>;

Rows rowsOf(const CellBlock& block) {
    Rows rows;
    for (int row = 0; row < block.rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < block.columns(); ++column) {
            cells << QString::fromStdString(block.cell(column, row));
        }
        rows << cells;
    }
    return rows;
}

// The block each spreadsheet copied, as it was typed in (tests/spreadsheet/capture.py).
const Rows kClassList{
    {"Калтан", "Смирнова\nАнна Игоревна", "5", "4,5", "-", "", "3", "4"},
    {"", "Иванов\tПётр", "4", "", "5", "5", "-", "3"},
    {"Юрга", "\"Петя\"", "2", "3", "4", "5", "4,5", ""},
    {"Ленинск-Кузнецкий", "Ёлкина № 2", "", "", "", "", "", "5"},
};

}  // namespace

class ClipboardHtmlTest : public QObject {
    Q_OBJECT

  private slots:
    // What a spreadsheet put on the clipboard as HTML reads back as the
    // cells it copied, where its plain text had lost their line breaks and
    // tabs.
    void peersTableReadsAsTheCopiedCells_data() {
        QTest::addColumn<QString>("peer");
        QTest::newRow("LibreOffice Calc") << QStringLiteral("calc");
        QTest::newRow("Gnumeric") << QStringLiteral("gnumeric");
    }

    void peersTableReadsAsTheCopiedCells() {
        QFETCH(QString, peer);
        const std::optional<CellBlock> read =
            ClipboardHtml::parse(QString::fromUtf8(fixture(peer + QStringLiteral(".html"))));
        QVERIFY(read.has_value());
        QCOMPARE(rowsOf(*read), kClassList);

        const QByteArray text = fixture(peer + QStringLiteral(".txt"));
        const Rows plain =
            rowsOf(ClipboardText::parse(std::string_view(text.constData(), text.size())));
        QVERIFY(plain != kClassList);
    }

    void htmlWithoutATableGivesNothing() {
        QVERIFY(!ClipboardHtml::parse(QStringLiteral("<p>Калтан</p>")).has_value());
        QVERIFY(!ClipboardHtml::parse(QString()).has_value());
    }

    // Merged cells: the text stays in the first, the others are empty, as a
    // spreadsheet pastes them.
    void spannedCellsKeepTheirTextInTheFirst() {
        const std::optional<CellBlock> read = ClipboardHtml::parse(
            QStringLiteral("<table><tr><td colspan=2>a</td><td>b</td></tr><tr><td>c</td><td>d</td>"
                           "<td>e</td></tr></table>"));
        QVERIFY(read.has_value());
        QCOMPARE(rowsOf(*read), (Rows{{"a", "", "b"}, {"c", "d", "e"}}));
    }

    // Every byte a pasted cell can hold comes back as it was: spaces at
    // either end and in runs, tabs, markup characters, control characters.
    void writtenTableReadsBackEveryByte() {
        std::vector<std::vector<std::string>> rows;
        for (int byte = 1; byte < 256; ++byte) {
            if (byte == '\r' || byte == '\n' || byte == 0x1A) {
                continue;
            }
            const char c = static_cast<char>(byte);
            rows.push_back({std::string(1, c), std::string(" ") + c + "  " + c + '\t', ""});
        }
        rows.push_back({"<b>&amp;</b>", "  ", "\"q\""});
        const CellBlock cells = CellBlock::fromRows(rows);
        const QString html = ClipboardHtml::format(cells);
        QVERIFY(html.contains(QStringLiteral("<td")));
        const std::optional<CellBlock> read = ClipboardHtml::parse(html);
        QVERIFY(read.has_value());
        QCOMPARE(read->rows(), cells.rows());
        QCOMPARE(read->columns(), cells.columns());
        for (int row = 0; row < cells.rows(); ++row) {
            for (int column = 0; column < cells.columns(); ++column) {
                const std::optional<std::string> back = marks::gui::Cp1251Codec::encode(
                    QString::fromStdString(read->cell(column, row)));
                QVERIFY2(back.has_value(), qPrintable(QString::number(row)));
                QCOMPARE(QByteArray::fromStdString(*back),
                         QByteArray::fromStdString(cells.cell(column, row)));
            }
        }
    }
};

MARKS_GUI_TEST_MAIN(ClipboardHtmlTest)
#include "ClipboardHtmlTest.moc"
