// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QScrollBar>
#include <QTest>

#include "GuiTestMain.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"

using marks::CellRange;
using marks::gui::StringGrid;
using marks::gui::test::databasePath;
using marks::gui::test::editorOpen;
using marks::gui::test::MainWindow;
using marks::gui::test::selectCells;
using marks::gui::test::typeText;
using marks::gui::test::writeDatabase;

namespace {

// A range as the table data shows it: left, top, right and bottom cells.
QRect asRect(const CellRange& range) {
    // The corners are inclusive in both types: cells (0, 1) to (0, 5) give a QRect of width 1 and
    // height 5. QCOMPARE prints a QRect's coordinates when a check fails.
    return QRect(QPoint(range.left, range.top), QPoint(range.right, range.bottom));
}

// Gives the current cell as column and table row. The model has no row for the headings, so its
// row 0 is table row 1. Without a current index the result is (-1, 0), which equals no cell.
QPoint currentCell(const StringGrid& grid) {
    return {grid.currentIndex().column(), grid.currentIndex().row() + 1};
}

// A click on a cell, as the user makes it: it becomes current and the anchor
// of what Shift extends.
void clickCell(StringGrid& grid, int column, int row) {
    // The reverse of currentCell(): table row 1 is model row 0.
    const QModelIndex index = grid.model()->index(row - 1, column);
    // A cell scrolled out of view has its rectangle outside the viewport, and a click there would
    // miss it, so the cell is brought into view first.
    grid.scrollTo(index);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid.visualRect(index).center());
    QCoreApplication::processEvents();
}

void clickHeading(StringGrid& grid, int column, Qt::KeyboardModifiers modifiers = {}) {
    QHeaderView* heading = grid.horizontalHeader();
    // sectionViewportPosition already takes horizontal scrolling into account, so the point is
    // right in a scrolled grid too, as long as the middle of the column is in view.
    const QPoint centre(heading->sectionViewportPosition(column) + heading->sectionSize(column) / 2,
                        heading->height() / 2);
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, modifiers, centre);
    QCoreApplication::processEvents();
}

// Splits the combination into the key and its modifiers, then handles what the key queued, such as
// the closing of an editor, so the caller can check the result at once.
void press(QWidget* widget, QKeyCombination key) {
    QTest::keyClick(widget, key.key(), key.keyboardModifiers());
    QCoreApplication::processEvents();
}

// An open editor has the focus, so it is found through it. The result is null when the focus is on
// the grid or on a button.
QLineEdit* cellEditor() {
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

// Two blocks of filled cells, as the selection keys meet them: rows 1 to 5
// in columns 0 to 7, an empty row, rows 7 to 9 in columns 0 to 2.
void fillBlocks(marks::StudentTable& table) {
    for (int row = 1; row <= 9; ++row) {
        // Row 6 gets -1, so the loop below does not run for it and the row stays empty between the
        // two blocks.
        const int lastColumn = row <= 5 ? 7 : row >= 7 ? 2 : -1;
        for (int column = 0; column <= lastColumn; ++column) {
            table.SetCell(column, row, "x");
        }
    }
}

}  // namespace

// Checks what keys and clicks do to the grid's selection, editor, scroll position and history. The
// helpers above send real events to the widgets and let the queued ones run, so a check can follow
// each of them directly. Cells are given as column and table row, with row 0 for the headings;
// asRect() and currentCell() bring both the range and the current index to that form.
class GridKeysTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs after each test function and data row, so the file from aLoadShowsTheTopOfTheTable()
    // does not stay for a later window.
    void cleanup() { QFile::remove(databasePath()); }

    // Inside the editor the undo and redo keys of every platform's scheme
    // act on the typed text: the table's history, its selection and the
    // change it could redo stay as they were.
    void undoAndRedoKeysInTheEditorActOnTheTypedText() {
        MainWindow w;
        StringGrid& grid = *w.form.Sg;
        // A change the table could redo, in another cell.
        clickCell(grid, 0, 2);
        typeText(&grid, QStringLiteral("x"));
        press(cellEditor(), Qt::Key_Return);
        press(&grid, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(w.table().GetCell(0, 2), "");
        // This waiting redo is what the rest guards. A new step would clear it, and a redo key
        // that slipped past the editor would use it up and put "x" back into cell (0, 2).
        QVERIFY(w.commands().history()->canRedo());

        clickCell(grid, 1, 5);
        typeText(&grid, QStringLiteral("ab"));
        QLineEdit* editor = cellEditor();
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->text(), QStringLiteral("ab"));
        // Counted with the editor open and "ab" typed. The cell has the text already, but the edit
        // is not yet a step, so neither number may move while keys are pressed in the editor.
        const std::size_t undoCount = w.commands().history()->undoCount();
        const std::size_t redoCount = w.commands().history()->redoCount();
        struct Step {
            QKeyCombination key;
            QString text;
        };
        // Each step lists the text expected after its key: undo empties the editor, redo brings
        // "ab" back. The round is made twice, once for each of the two redo shortcuts.
        const Step steps[] = {{Qt::CTRL | Qt::Key_Z, QString()},
                              {Qt::CTRL | Qt::Key_Y, QStringLiteral("ab")},
                              {Qt::CTRL | Qt::Key_Z, QString()},
                              {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, QStringLiteral("ab")}};
        for (const Step& step : steps) {
            press(editor, step.key);
            // The shortcut's name serves as the failure message, which otherwise would not tell
            // which step of the loop failed.
            const QString key = QKeySequence(step.key).toString();
            QVERIFY2(QApplication::focusWidget() == editor, qPrintable(key));
            QCOMPARE(editor->text(), step.text);
            // The cell follows the editor, as with any typing.
            QCOMPARE(w.table().GetCell(1, 5), step.text.toStdString());
            QCOMPARE(w.table().GetCell(0, 2), "");
            QCOMPARE(w.commands().history()->undoCount(), undoCount);
            QCOMPARE(w.commands().history()->redoCount(), redoCount);
            QCOMPARE(currentCell(grid), QPoint(1, 5));
            QCOMPARE(asRect(w.commands().selection()), asRect(CellRange::cell(1, 5)));
        }

        // Outside the editor they are the table's again, from a button too.
        press(editor, Qt::Key_Return);
        QVERIFY(!editorOpen(grid));
        // Return has closed the typing as one step, so this undo empties the cell in one go.
        press(&grid, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(w.table().GetCell(1, 5), "");
        w.form.Button3->setFocus();
        press(w.form.Button3, Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QCOMPARE(w.table().GetCell(1, 5), "ab");
        // Undo and then Ctrl+Y from the button, so both redo shortcuts are covered outside the
        // editor as well.
        press(w.form.Button3, Qt::CTRL | Qt::Key_Z);
        press(w.form.Button3, Qt::CTRL | Qt::Key_Y);
        QCOMPARE(w.table().GetCell(1, 5), "ab");
    }

    // Escape puts back the text the cell had when editing began; the typing
    // had reached the cell, so undo first brings it back, then the old text.
    void escapePutsBackTheCellsText_data() {
        // typedText is the cell's text just before Escape, and steps is the number of undo steps
        // expected after it. Two stand for the typing and for the return to the old text; none for
        // an edit that changed nothing.
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("byF2");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("typedText");
        QTest::addColumn<int>("steps");
        QTest::newRow("typing over a text") << "old" << false << "new"
                                            << "new" << 2;
        // F2 leaves the caret after the text, so "er" is added to "old", where plain typing would
        // have replaced it.
        QTest::newRow("typing on after F2") << "old" << true << "er"
                                            << "older" << 2;
        QTest::newRow("typing into an empty cell") << "" << false << "new"
                                                   << "new" << 2;
        QTest::newRow("F2, nothing typed") << "old" << true << ""
                                           << "old" << 0;
    }

    void escapePutsBackTheCellsText() {
        QFETCH(QString, before);
        QFETCH(bool, byF2);
        QFETCH(QString, typed);
        QFETCH(QString, typedText);
        QFETCH(int, steps);
        MainWindow w;
        StringGrid& grid = *w.form.Sg;
        w.table().SetCell(1, 3, before.toStdString());
        clickCell(grid, 1, 3);
        // Without F2 the first typed character opens the editor and replaces the cell's text.
        if (byF2) {
            press(&grid, Qt::Key_F2);
        }
        typeText(&grid, typed);
        QLineEdit* editor = cellEditor();
        QVERIFY(editor != nullptr);
        // Confirms that the typing had reached the cell, so that Escape has something to put back.
        QCOMPARE(w.table().GetCell(1, 3), typedText.toStdString());

        press(editor, Qt::Key_Escape);
        QVERIFY(!editorOpen(grid));
        // The focus must return to the grid, or the undo keys and the typing that follow would
        // have no effect on it.
        QCOMPARE(QApplication::focusWidget(), &grid);
        QCOMPARE(w.table().GetCell(1, 3), before.toStdString());
        QCOMPARE(w.commands().history()->undoCount(), std::size_t(steps));
        if (steps == 0) {
            return;
        }
        // For "old" and "new" the history holds old to new, then new to old. The first undo gives
        // "new", the second "old", and the two redos pass through "new" and end at "old" again.
        press(&grid, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(w.table().GetCell(1, 3), typedText.toStdString());
        press(&grid, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(w.table().GetCell(1, 3), before.toStdString());
        press(&grid, Qt::CTRL | Qt::Key_Y);
        press(&grid, Qt::CTRL | Qt::Key_Y);
        QCOMPARE(w.table().GetCell(1, 3), before.toStdString());
        // The grid still takes typing after it.
        typeText(&grid, QStringLiteral("z"));
        QCOMPARE(w.table().GetCell(1, 3), "z");
    }

    // F2 opens the editor with the caret after the text, nothing selected.
    void f2EditsAtTheEndOfTheText() {
        MainWindow w;
        StringGrid& grid = *w.form.Sg;
        w.table().SetCell(0, 4, "\xCA\xE0\xEB");  // Кал
        clickCell(grid, 0, 4);
        press(&grid, Qt::Key_F2);
        QLineEdit* editor = cellEditor();
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->text(), QStringLiteral("Кал"));
        // A selected text would be replaced by the next key, so the added letters would make "тан"
        // instead of "Калтан".
        QVERIFY(!editor->hasSelectedText());
        QCOMPARE(editor->cursorPosition(), 3);
        typeText(editor, QStringLiteral("тан"));
        QCOMPARE(w.table().GetCell(0, 4), "\xCA\xE0\xEB\xF2\xE0\xED");
        press(editor, Qt::Key_Return);
        // Opening by F2, typing three letters and pressing Return make one step together.
        QCOMPARE(w.commands().history()->undoCount(), std::size_t(1));

        // A typed key still replaces the whole text.
        clickCell(grid, 0, 4);
        typeText(&grid, QStringLiteral("q"));
        QCOMPARE(w.table().GetCell(0, 4), "q");
    }

    // The selection keys from a clicked cell, over two blocks of filled
    // cells (rows 1 to 5 in columns 0 to 7, rows 7 to 9 in columns 0 to 2).
    void selectionKeys_data() {
        // start and current are (column, row) points and selection is in the form of asRect(). A
        // QKeySequence holds up to four combinations, which the test presses one after another, so
        // a row cannot have more than four.
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<QPoint>("current");
        // extend adds Shift and so stretches the selection from the clicked cell; jump moves
        // without it and leaves one cell selected.
        const auto extend = [](Qt::Key key) { return Qt::CTRL | Qt::SHIFT | key; };
        const auto jump = [](Qt::Key key) { return Qt::CTRL | key; };
        const auto cells = [](int left, int top, int right, int bottom) {
            return QRect(QPoint(left, top), QPoint(right, bottom));
        };
        QTest::newRow("ctrl+shift+down to the end of the block")
            << QPoint(0, 1) << QKeySequence(extend(Qt::Key_Down)) << cells(0, 1, 0, 5)
            << QPoint(0, 5);
        QTest::newRow("again: to the next block")
            << QPoint(0, 1) << QKeySequence(extend(Qt::Key_Down), extend(Qt::Key_Down))
            << cells(0, 1, 0, 7) << QPoint(0, 7);
        QTest::newRow("again: to its end")
            << QPoint(0, 1)
            << QKeySequence(extend(Qt::Key_Down), extend(Qt::Key_Down), extend(Qt::Key_Down))
            << cells(0, 1, 0, 9) << QPoint(0, 9);
        // The four presses stop at rows 5, 7, 9 and 1001: the end of the first block, the start of
        // the second, its end, and the table's last row, as nothing is filled below.
        QTest::newRow("again: to the last row")
            << QPoint(0, 1)
            << QKeySequence(extend(Qt::Key_Down), extend(Qt::Key_Down), extend(Qt::Key_Down),
                            extend(Qt::Key_Down))
            << cells(0, 1, 0, 1001) << QPoint(0, 1001);
        QTest::newRow("ctrl+shift+right along a row")
            << QPoint(1, 2) << QKeySequence(extend(Qt::Key_Right)) << cells(1, 2, 7, 2)
            << QPoint(7, 2);
        QTest::newRow("ctrl+shift+left along a row")
            << QPoint(5, 3) << QKeySequence(extend(Qt::Key_Left)) << cells(0, 3, 5, 3)
            << QPoint(0, 3);
        QTest::newRow("ctrl+shift+up within a block")
            << QPoint(2, 9) << QKeySequence(extend(Qt::Key_Up)) << cells(2, 7, 2, 9)
            << QPoint(2, 7);
        QTest::newRow("ctrl+shift+up at the first row stays")
            << QPoint(3, 1) << QKeySequence(extend(Qt::Key_Up)) << cells(3, 1, 3, 1)
            << QPoint(3, 1);
        // The jump follows the column of the current cell, 1, and the selection keeps both columns
        // it already had.
        QTest::newRow("shift+right, then ctrl+shift+down")
            << QPoint(0, 1) << QKeySequence(Qt::SHIFT | Qt::Key_Right, extend(Qt::Key_Down))
            << cells(0, 1, 1, 5) << QPoint(1, 5);
        // Column 7 is filled only in rows 1 to 5, and rows 7 to 9 only up to column 2. The target
        // (7, 9) joins the furthest column with the furthest row and is itself empty.
        QTest::newRow("ctrl+shift+end to the last filled row and column")
            << QPoint(1, 2) << QKeySequence(extend(Qt::Key_End)) << cells(1, 2, 7, 9)
            << QPoint(7, 9);
        QTest::newRow("ctrl+shift+home to the first cell")
            << QPoint(3, 4) << QKeySequence(extend(Qt::Key_Home)) << cells(0, 1, 3, 4)
            << QPoint(0, 1);
        QTest::newRow("shift+down still takes one row")
            << QPoint(0, 1) << QKeySequence(Qt::SHIFT | Qt::Key_Down) << cells(0, 1, 0, 2)
            << QPoint(0, 2);
        QTest::newRow("ctrl+down jumps as ctrl+shift+down extends")
            << QPoint(0, 1) << QKeySequence(jump(Qt::Key_Down)) << cells(0, 5, 0, 5)
            << QPoint(0, 5);
        // Row 6 has no filled cell to stop at, so the jump goes to column 8, the edge of the
        // table.
        QTest::newRow("ctrl+right from an empty row to the last column")
            << QPoint(0, 6) << QKeySequence(jump(Qt::Key_Right)) << cells(8, 6, 8, 6)
            << QPoint(8, 6);
        QTest::newRow("ctrl+down below the blocks to the last row")
            << QPoint(4, 12) << QKeySequence(jump(Qt::Key_Down)) << cells(4, 1001, 4, 1001)
            << QPoint(4, 1001);
        QTest::newRow("ctrl+end to the last filled cell")
            << QPoint(0, 1) << QKeySequence(jump(Qt::Key_End)) << cells(7, 9, 7, 9) << QPoint(7, 9);
        QTest::newRow("ctrl+home to the first cell")
            << QPoint(5, 5) << QKeySequence(jump(Qt::Key_Home)) << cells(0, 1, 0, 1)
            << QPoint(0, 1);
        // Selecting everything leaves the current cell where the click put it, and the headings in
        // row 0 are not part of the range.
        QTest::newRow("ctrl+a the whole table")
            << QPoint(3, 3) << QKeySequence(Qt::CTRL | Qt::Key_A) << cells(0, 1, 8, 1001)
            << QPoint(3, 3);
    }

    void selectionKeys() {
        QFETCH(QPoint, start);
        QFETCH(QKeySequence, keys);
        QFETCH(QRect, selection);
        QFETCH(QPoint, current);
        MainWindow w;
        StringGrid& grid = *w.form.Sg;
        fillBlocks(w.table());
        QCoreApplication::processEvents();
        clickCell(grid, start.x(), start.y());
        // Checks the starting point, so a click that missed its cell is not mistaken for a wrong
        // key result.
        QCOMPARE(currentCell(grid), start);
        for (int i = 0; i < keys.count(); ++i) {
            press(&grid, keys[i]);
        }
        QCOMPARE(asRect(w.commands().selection()), selection);
        QCOMPARE(currentCell(grid), current);
        // The moved-to cell is in view.
        QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex()).center()));
        QVERIFY(!editorOpen(grid));
    }

    // A click on a column's heading selects the column, rows 1 to 1001; the
    // headings themselves stay out of every selection.
    void aClickOnAHeadingSelectsItsColumn() {
        MainWindow w;
        StringGrid& grid = *w.form.Sg;
        fillBlocks(w.table());
        clickCell(grid, 0, 3);
        clickHeading(grid, 2);
        QCOMPARE(asRect(w.commands().selection()), asRect(CellRange{2, 1, 2, 1001}));
        clickHeading(grid, 8);
        QCOMPARE(asRect(w.commands().selection()), asRect(CellRange{8, 1, 8, 1001}));
        // Column 8 is empty here, yet it can be copied.
        QVERIFY(w.commands().copyAction()->isEnabled());

        // Typed text in the editor reaches its cell before the column is taken.
        clickCell(grid, 1, 2);
        // Leaves the editor open on purpose: the click on the heading has to finish the edit
        // before it changes the selection.
        typeText(&grid, QStringLiteral("n"));
        QVERIFY(editorOpen(grid));
        clickHeading(grid, 4);
        QVERIFY(!editorOpen(grid));
        QCOMPARE(w.table().GetCell(1, 2), "n");
        QCOMPARE(asRect(w.commands().selection()), asRect(CellRange{4, 1, 4, 1001}));
        // The finished typing is the one step; selecting a column adds none.
        QCOMPARE(w.commands().history()->undoCount(), std::size_t(1));
    }

    // After «Загрузить базу» the table shows from its top, the first cell current.
    void aLoadShowsTheTopOfTheTable() {
        QByteArray bytes;
        for (int line = 0; line < 8008; ++line) {
            bytes += (line % 8 == 1 ? QByteArray::number(line / 8) : QByteArray()) + "\r\n";
        }
        writeDatabase(bytes);
        MainWindow w(true);
        StringGrid& grid = *w.form.Sg;
        QCOMPARE(w.table().GetCell(1, 1001), "1000");
        clickCell(grid, 5, 700);
        // The view must be scrolled away from the top first, or the zero checked after the load
        // would prove nothing.
        QVERIFY(grid.verticalScrollBar()->value() > 0);
        QTest::mouseClick(w.form.Button2, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(w.boxes.boxes.isEmpty());
        QCOMPARE(grid.verticalScrollBar()->value(), 0);
        QCOMPARE(grid.horizontalScrollBar()->value(), 0);
        QCOMPARE(currentCell(grid), QPoint(0, 1));
        QCOMPARE(asRect(w.commands().selection()), asRect(CellRange::cell(0, 1)));
        // Shift extends from there.
        grid.setFocus();
        press(&grid, Qt::SHIFT | Qt::Key_Down);
        QCOMPARE(asRect(w.commands().selection()), asRect(CellRange{0, 1, 0, 2}));
    }

    // A pasted block is in view: all of it when it fits, else its beginning.
    void aPastedBlockIsInView_data() {
        // The last case starts at row 995 and ends at row 999, so the block is not clipped and no
        // message box is expected.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("targetRow");
        QTest::newRow("ten rows near the bottom of the view") << 10 << 12;
        QTest::newRow("three hundred rows") << 300 << 12;
        QTest::newRow("at the table's end") << 5 << 995;
    }

    void aPastedBlockIsInView() {
        QFETCH(int, rows);
        QFETCH(int, targetRow);
        MainWindow w;
        StringGrid& grid = *w.form.Sg;
        QString text;
        for (int row = 0; row < rows; ++row) {
            // arg() replaces both places of %1, so row 0 becomes r0 and n0, and each line can be
            // told apart after the paste.
            text += QStringLiteral("r%1\tn%1\r\n").arg(row);
        }
        QGuiApplication::clipboard()->setText(text);
        QCoreApplication::processEvents();
        clickCell(grid, 0, targetRow);
        press(&grid, Qt::CTRL | Qt::Key_V);
        QVERIFY(w.boxes.boxes.isEmpty());
        const QRect view = grid.viewport()->rect();
        // The whole cell has to lie inside the viewport; one cut off at the edge does not count as
        // shown.
        const auto shown = [&grid, &view](int column, int row) {
            return view.contains(grid.visualRect(grid.model()->index(row - 1, column)));
        };
        QVERIFY(shown(0, targetRow));
        QVERIFY(shown(1, targetRow));
        const int lastRow = targetRow + rows - 1;
        // Ten rows pasted at row 12 end at row 21 with n9, so this also proves that the block went
        // in completely.
        QCOMPARE(w.table().GetCell(1, lastRow), QStringLiteral("n%1").arg(rows - 1).toStdString());
        // Measures from the top of the first row to the bottom of the last. Both positions shift
        // equally when the grid scrolls, so the difference is the block's height wherever the view
        // stands.
        const bool fits = grid.visualRect(grid.model()->index(lastRow - 1, 0)).bottom() -
                              grid.visualRect(grid.model()->index(targetRow - 1, 0)).top() <
                          view.height();
        // Works in both directions: a block that fits must show its last row, and one that is too
        // tall must have left it out to keep its beginning in view.
        QCOMPARE(shown(1, lastRow), fits);
    }
};

MARKS_GUI_TEST_MAIN(GridKeysTest)
#include "GridKeysTest.moc"
