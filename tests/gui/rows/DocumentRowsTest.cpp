// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "GuiTestMain.h"
#include "grid/CellGridModel.h"
#include "records/CellGrid.h"
#include "records/CellRange.h"
#include "rows/DocumentRows.h"

using marks::CellGrid;
using marks::CellRange;
using marks::gui::CellGridModel;
using marks::gui::DocumentRows;

namespace {

// Three columns; grid rows 1 to 5 shown, row 6 kept but never shown.
constexpr int kColumns = 3;
// Counts the heading row 0 as well, so the last row shown is 5.
constexpr int kVisibleRows = 6;

// "c,r=text;…": the cells with text, in grid coordinates.
struct Cells {
    CellGrid grid{kColumns, kVisibleRows + 1};
    // Built from grid, so grid has to be declared above it. The constructor writes the cells
    // afterwards, and the tests expect to read them through the model.
    CellGridModel model{grid, kVisibleRows};

    explicit Cells(const QString& filled) {
        grid.setCell(0, 0, "A");
        grid.setCell(1, 0, "B");
        grid.setCell(2, 0, "C");
        for (const QString& cell : filled.split(u';', Qt::SkipEmptyParts)) {
            // Only the first '=' separates place from text, so "1,1=3,7" puts "3,7" in column 1,
            // row 1, comma included. An entry without a comma before its '=' would index past the
            // end of place.
            const QStringList place = cell.section(u'=', 0, 0).split(u',');
            grid.setCell(place[0].toInt(), place[1].toInt(), cell.section(u'=', 1).toStdString());
        }
    }
};

// The rows as "a|b|c/…", empty texts empty.
QString written(const DocumentRows& rows) {
    QStringList all;
    for (const QStringList& texts : rows.rows()) {
        all << texts.join(u'|');
    }
    // A row of three empty texts still gives "||", so kept empty rows can be told from no rows at
    // all, which give "".
    return all.join(u'/');
}

}  // namespace

// Lets a test data column carry a CellRange; it has to stand at global scope, ahead of the
// addColumn and QFETCH that use the type.
Q_DECLARE_METATYPE(CellRange)

class DocumentRowsTest : public QObject {
    Q_OBJECT

  private slots:
    void classList_data() {
        QTest::addColumn<QString>("cells");
        QTest::addColumn<CellRange>("selection");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QString>("rows");
        const QStringList all{"A", "B", "C"};
        QTest::newRow("nothing") << "" << CellRange{} << all << "";
        QTest::newRow("one selected cell of an empty grid is nothing")
            << "" << CellRange::cell(1, 2) << all << "";
        // Rows 1 to 3 are written, the empty row 2 among them; rows 4 and 5 hold nothing and are
        // dropped.
        QTest::newRow("to the last row with text, empty rows kept")
            << "0,1=x;2,3=y" << CellRange{} << all << "x||/||/||y";
        QTest::newRow("the last row shown") << "1,5=z" << CellRange{} << all << "||/||/||/||/|z|";
        QTest::newRow("a row never shown is left out") << "1,6=z" << CellRange{} << all << "";
        // The selected cell lies below the text, yet neither narrows the columns nor moves the end
        // from row 2.
        QTest::newRow("one selected cell is the whole list")
            << "0,2=x" << CellRange::cell(2, 4) << all << "||/x||";
        // Columns 1 to 2, rows 2 to 3: two rows of two empty texts, while the text outside the
        // block is ignored.
        QTest::newRow("a block is only itself, empty or not")
            << "0,1=x;2,5=y" << CellRange{1, 2, 2, 3} << QStringList{"B", "C"} << "|/|";
        QTest::newRow("a block over the headings starts below them")
            << "0,1=x;1,1=y" << CellRange{0, 0, 1, 1} << QStringList{"A", "B"} << "x|y";
    }

    // What the list holds, and whether there is anything, agree.
    void classList() {
        QFETCH(QString, cells);
        QFETCH(CellRange, selection);
        QFETCH(QStringList, headings);
        QFETCH(QString, rows);
        const Cells grid(cells);
        const DocumentRows list = DocumentRows::classList(grid.model, selection);
        QCOMPARE(list.headings(), headings);
        QCOMPARE(written(list), rows);
        QCOMPARE(DocumentRows::hasClassList(grid.model, selection), !list.rows().isEmpty());
    }

    void ranking_data() {
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("rows");
        QTest::newRow("nothing") << ""
                                 << "";
        QTest::newRow("a row without its key is left out") << "1,1=3,7"
                                                           << "";
        // Places count the rows kept, not grid rows: row 3 comes second and gets 2. Row 4 has text
        // but no key in column 0.
        QTest::newRow("the keyed rows, each after its place") << "0,1=k;1,1=4;0,3=m;2,3=5;1,4=3"
                                                              << "1|k|4|/2|m||5";
        QTest::newRow("a row never shown is left out") << "0,6=k"
                                                       << "";
    }

    void ranking() {
        QFETCH(QString, cells);
        QFETCH(QString, rows);
        const Cells grid(cells);
        const DocumentRows ranking = DocumentRows::ranking(grid.model, 0);
        // The parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(ranking.headings(), (QStringList{"Место", "A", "B", "C"}));
        // The place column has no grid column behind it, so kAddedColumn stands in front of the
        // grid's own indexes.
        QCOMPARE(ranking.columns(), (QList<int>{DocumentRows::kAddedColumn, 0, 1, 2}));
        QCOMPARE(written(ranking), rows);
        QCOMPARE(DocumentRows::hasRanking(grid.model, 0), !ranking.rows().isEmpty());
    }
};

MARKS_GUI_TEST_MAIN(DocumentRowsTest)
#include "DocumentRowsTest.moc"
