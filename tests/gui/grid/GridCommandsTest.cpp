// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "BoxRecorder.h"
#include "GuiTestMain.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"
#include "ScopedDecimalSeparator.h"
#include "grid/ClipboardHtml.h"
#include "grid/GridCommands.h"
#include "grid/StringGrid.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

using marks::CellRange;
using marks::StudentTable;
using marks::gui::BoxRecorder;
using marks::gui::ClipboardHtml;
using marks::gui::GridCommands;
using marks::gui::MessageBoxes;
using marks::gui::StringGrid;
using marks::gui::TForm1;
using marks::gui::TForm2;
using marks::gui::TForm3;
using marks::gui::test::databasePath;
using marks::gui::test::editorOpen;
using marks::gui::test::MainWindow;
using marks::gui::test::selectCells;
using marks::gui::test::showAndActivate;
using marks::gui::test::typeText;
using marks::gui::test::writeDatabase;

namespace {

// Table cells hold Windows-1251 bytes, one per letter (0xCA is К, 0xE0 is а), while the clipboard
// carries Unicode. The tests therefore write a cell's text in escapes like these and the
// clipboard's text as a QStringLiteral.
const char* const kKaltan = "\xCA\xE0\xEB\xF2\xE0\xED";  // Калтан

QString clipboardText() {
    return QGuiApplication::clipboard()->text();
}

// Runs the event loop once after setting the text, so whatever the clipboard change queued has
// been handled before the caller presses a key or looks at an action.
void setClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QCoreApplication::processEvents();
}

}  // namespace

// Drives the grid's edit commands through real key presses and clicks, then checks the result in
// three places: the table's cells as Windows-1251 bytes, the recorded message boxes, and the undo
// history's count. Most slots build their own MainWindow, so no table, selection or history
// carries over between them. Cells put in directly with SetCell are set-up and add no undo step;
// the steps counted come from commands, finished edits and buttons. Ranges are written left, top,
// right, bottom, and row 0 is the headings, so data starts at row 1.
class GridCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one, so a
    // database written by one test is not there for the next window to load. Removing a file that
    // does not exist just returns false.
    void cleanup() { QFile::remove(databasePath()); }

    // Three columns by two rows are copied. A cell with a tab or a quote is wrapped in quotes and
    // its inner quotes are doubled, so say "hi" leaves as "say ""hi""". The empty column 2 still
    // gets its tab, which is why the first row ends in a tab before its CR LF.
    void copyWritesTabsAndCrLfAsUnicode() {
        MainWindow w;
        w.table().SetCell(0, 1, kKaltan);
        w.table().SetCell(1, 1, "a\tb");
        w.table().SetCell(0, 2, "say \"hi\"");
        selectCells(*w.form.Sg, {0, 1, 2, 2});
        w.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboardText(),
                 QStringLiteral("Калтан\t\"a\tb\"\t\r\n\"say \"\"hi\"\"\"\t\t\r\n"));
        // Beside it a table, which spreadsheets paste without asking how.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // The table carries the same cells without the quoting of the plain text, because the
        // markup itself separates them.
        QVERIFY(data->hasHtml());
        const std::optional<marks::CellBlock> table = ClipboardHtml::parse(data->html());
        QVERIFY(table.has_value());
        // A parsed block holds UTF-8, not the table's Windows-1251, so the expected cell is
        // written as a plain literal and not with kKaltan.
        QCOMPARE(*table,
                 marks::CellBlock::fromRows({{"Калтан", "a\tb", ""}, {"say \"hi\"", "", ""}}));
        // The clipboard is emptied first, so the text found after Ctrl+Insert can come only from
        // that second copy and not from the Ctrl+C above.
        setClipboard(QString());
        w.key(Qt::Key_Insert, Qt::ControlModifier);
        QVERIFY(clipboardText().startsWith(QStringLiteral("Калтан\t")));
    }

    // The ranking goes out through the district grid.
    void districtGridCopiesTheRanking() {
        // form2 takes form3 in its constructor, so form3 is declared first; being destroyed in
        // reverse order, it also outlives form2.
        TForm3 form3;
        TForm2 form2(form3);
        form2.districtTable().SetCell(0, 1, kKaltan);
        form2.districtTable().SetCell(1, 1, "3,7");
        form2.districtTable().SetCell(0, 2, "X");
        form2.districtTable().SetCell(1, 2, "2");
        QVERIFY(showAndActivate(form2));
        form2.Sg2->setFocus();
        selectCells(*form2.Sg2, {0, 1, 1, 2});
        QTest::keyClick(form2.Sg2, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboardText(), QStringLiteral("Калтан\t3,7\r\nX\t2\r\n"));
        // The whole table stops after the last district; empty rows chosen
        // on purpose still come.
        form2.Sg2->selectAll();
        QTest::keyClick(form2.Sg2, Qt::Key_C, Qt::ControlModifier);
        // selectAll takes in the empty rows too, yet the text is the same as for rows 1 and 2
        // alone.
        QCOMPARE(clipboardText(), QStringLiteral("Калтан\t3,7\r\nX\t2\r\n"));
        selectCells(*form2.Sg2, {0, 2, 1, 4});
        QTest::keyClick(form2.Sg2, Qt::Key_C, Qt::ControlModifier);
        // Rows 3 and 4 are empty, but each still gives one tab between its two columns and a line
        // end, unlike the whole-table copy above.
        QCOMPARE(clipboardText(), QStringLiteral("X\t2\r\n\t\r\n\t\r\n"));

        // Nothing but copy acts there.
        auto* commands = form2.Sg2->findChild<GridCommands*>();
        // findChild returns null when the grid has no such child. QVERIFY then leaves the function
        // before the pointer is used below.
        QVERIFY(commands != nullptr);
        // With text on the clipboard, a disabled paste action has to come from the grid being for
        // copying and not from there being nothing to paste.
        setClipboard(QStringLiteral("1"));
        commands->updateActions();
        QVERIFY(commands->copyAction()->isEnabled());
        for (QAction* action :
             {commands->cutAction(), commands->pasteAction(), commands->deleteAction(),
              commands->undoAction(), commands->redoAction()}) {
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
        }
        // Disabled actions do not prove that the grid ignores the keys by itself, so paste and
        // delete are also pressed. The selection at this point is rows 2 to 4, and the first
        // district must still be there after both.
        QTest::keyClick(form2.Sg2, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(form2.Sg2, Qt::Key_Delete);
        QCOMPARE(form2.districtTable().GetCell(0, 1), std::string(kKaltan));
        form2.close();
    }

    // What spreadsheets put on the clipboard lands from the current cell on.
    void pasteSpreadsheetFixtures_data() {
        // Each row gives the clipboard as Unicode text and the two cells expected in each of two
        // table rows, as Windows-1251 bytes.
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QList<QByteArray>>("rowOne");
        QTest::addColumn<QList<QByteArray>>("rowTwo");
        QTest::newRow("crlf rows")
            << QStringLiteral("Калтан\t5\r\nX\t4,5\r\n") << QList<QByteArray>{kKaltan, "5"}
            << QList<QByteArray>{"X", "4,5"};
        // The last row has no line end and must still count as a row: c and d arrive like a and b.
        QTest::newRow("lf rows, no trailing end")
            << QStringLiteral("a\tb\nc\td") << QList<QByteArray>{"a", "b"}
            << QList<QByteArray>{"c", "d"};
        // The tab before the line end makes a second, empty cell. Pasting it has to overwrite the
        // "old" text already in the table, so an empty string is expected there and not the former
        // text.
        QTest::newRow("empty last column")
            << QStringLiteral("a\t\r\nb\t\r\n") << QList<QByteArray>{"a", ""}
            << QList<QByteArray>{"b", ""};
        // A quoted cell keeps its tab instead of splitting at it, and doubled quotes inside become
        // single ones: """q""" is read as "q" with its own quotes.
        QTest::newRow("quoted tab and quote")
            << QStringLiteral("\"a\tb\"\t\"\"\"q\"\"\"\r\nc\td\r\n")
            << QList<QByteArray>{"a\tb", "\"q\""} << QList<QByteArray>{"c", "d"};
    }

    // Pastes a block of two by two at column 3, row 5, so it covers columns 3 and 4 of rows 5 and
    // 6, then takes it through undo, a second paste, undo and redo.
    void pasteSpreadsheetFixtures() {
        QFETCH(QString, clipboard);
        QFETCH(QList<QByteArray>, rowOne);
        QFETCH(QList<QByteArray>, rowTwo);
        MainWindow w;
        // Both target rows are filled from edge to edge, so a cell written outside the block, or
        // an empty pasted cell that was skipped, shows up as a wrong text.
        for (int column = 0; column <= 8; ++column) {
            w.table().SetCell(column, 5, "old");
            w.table().SetCell(column, 6, "old");
        }
        setClipboard(clipboard);
        selectCells(*w.form.Sg, CellRange::cell(3, 5));
        w.key(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(w.boxes.boxes.isEmpty());
        for (int column = 0; column < 2; ++column) {
            QCOMPARE(QByteArray::fromStdString(w.table().GetCell(3 + column, 5)), rowOne[column]);
            QCOMPARE(QByteArray::fromStdString(w.table().GetCell(3 + column, 6)), rowTwo[column]);
        }
        // Columns 2 and 5 flank the block on either side and must keep their text.
        QCOMPARE(w.table().GetCell(2, 5), "old");
        QCOMPARE(w.table().GetCell(5, 5), "old");
        // The pasted cells are selected, and one undo takes them all back.
        QCOMPARE(w.commands().selection(), (CellRange{3, 5, 4, 6}));
        w.key(Qt::Key_Z, Qt::ControlModifier);
        // Whole rows are compared, not just the four pasted cells, so the undo is also shown to
        // have touched nothing beside them.
        for (int column = 0; column <= 8; ++column) {
            QCOMPARE(w.table().GetCell(column, 5), "old");
            QCOMPARE(w.table().GetCell(column, 6), "old");
        }
        // Shift+Insert pastes too; Ctrl+Y brings it back after an undo.
        w.key(Qt::Key_Insert, Qt::ShiftModifier);
        // No cell was selected again after the undo, so finding the first cell here also shows
        // that the paste started once more at column 3, row 5.
        QCOMPARE(QByteArray::fromStdString(w.table().GetCell(3, 5)), rowOne[0]);
        w.key(Qt::Key_Z, Qt::ControlModifier);
        w.key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(QByteArray::fromStdString(w.table().GetCell(4, 6)), rowTwo[1]);
    }

    // The README's steps: click the first town's cell (already the current
    // one at start), press Ctrl+V. The click opens no editor, so the block
    // lands in the grid.
    void clickOnTheCurrentCellThenPaste() {
        MainWindow w;
        setClipboard(QStringLiteral("Калтан\tИванов\r\nЮрга\tПетров\r\n"));
        StringGrid& grid = *w.form.Sg;
        // The case depends on the clicked cell being current already. Model index (0, 0) is table
        // cell column 0, row 1, since the model's rows leave the headings out.
        QCOMPARE(grid.currentIndex(), grid.model()->index(0, 0));
        const QRect cell = grid.visualRect(grid.model()->index(0, 0));
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // grid widget, whose origin differs by the headings.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        // Past the wait with which a click would open the editor.
        QTest::qWait(QApplication::doubleClickInterval() + 200);
        QVERIFY(!editorOpen(grid));
        // The key goes to whatever has the focus. Had the click opened an editor, the editor would
        // get the paste and the cells checked below would not match.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.table().GetCell(0, 1), std::string(kKaltan));
        // Петров in Windows-1251, from the second line of the clipboard: column 1, row 2.
        QCOMPARE(w.table().GetCell(1, 2), "\xCF\xE5\xF2\xF0\xEE\xE2");
        QVERIFY(w.boxes.boxes.isEmpty());
        // A double click, F2 or typing still opens it.
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        // The editor may open a few events after the double click, so the check is repeated until
        // it holds or times out.
        QTRY_VERIFY(editorOpen(grid));
    }

    // With the editor open, a block goes to the grid while nothing is
    // typed or all the editor's text is selected; a single cell goes into
    // the editor's text without its line end; anything else stays the
    // editor's own paste.
    void pasteWhileTheEditorIsOpen_data() {
        // The columns first and second are the bytes expected in cells (0, 3) and (1, 3) after the
        // paste. An empty second means that the block stayed out of the grid, and the test derives
        // its later checks from that, so a new row whose block does land needs a non-empty second
        // cell.
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        const QString block = QStringLiteral("a\tb\r\n");
        QTest::newRow("opened by F2, a block")
            << block << QString() << QString() << false << QByteArray("a") << QByteArray("b");
        // The plain text is a lone "x", so getting two cells shows that the HTML table was used
        // instead. Its quotes and its tab arrive literally, without the unquoting that plain text
        // goes through.
        QTest::newRow("opened by F2, an HTML block")
            << QStringLiteral("x")
            << QStringLiteral("<table><tr><td>\"a\"</td><td>b\tc</td></tr></table>") << QString()
            << false << QByteArray("\"a\"") << QByteArray("b\tc");
        // With xy selected in full the block goes to the grid, so the first cell ends as "a" and
        // not as "xya".
        QTest::newRow("typed, all selected, a block") << block << QString() << QStringLiteral("xy")
                                                      << true << QByteArray("a") << QByteArray("b");
        // The typed xy is not selected here, so pasting the block changes neither the editor's
        // text nor the neighbouring cell.
        QTest::newRow("typed, a block stays out") << block << QString() << QStringLiteral("xy")
                                                  << false << QByteArray("xy") << QByteArray();
        // The cell's text is added at the caret after the typed x. The escapes spell Юрга in
        // Windows-1251, and the CR LF that ended the clipboard's row is gone.
        QTest::newRow("typed, one cell with its line end")
            << QStringLiteral("Юрга\r\n") << QString() << QStringLiteral("x") << false
            << QByteArray("x\xDE\xF0\xE3\xE0") << QByteArray();
    }

    // Opens the editor on cell (0, 3) by F2 or by typing, pastes into it, and then tells from the
    // expected neighbour whether the grid or the editor should have taken the paste.
    void pasteWhileTheEditorIsOpen() {
        QFETCH(QString, clipboard);
        QFETCH(QString, html);
        QFETCH(QString, typed);
        QFETCH(bool, selectAll);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        MainWindow w;
        w.table().SetCell(0, 3, "old");
        // The clipboard takes ownership of the data in setMimeData, so it is not deleted here.
        auto* data = new QMimeData;
        data->setText(clipboard);
        if (!html.isEmpty()) {
            data->setHtml(html);
        }
        QGuiApplication::clipboard()->setMimeData(data);
        QCoreApplication::processEvents();
        selectCells(*w.form.Sg, CellRange::cell(0, 3));
        // F2 opens the editor on the existing text "old", while typing opens it with the typed
        // text in place of it. An empty typed text therefore selects the F2 way.
        if (typed.isEmpty()) {
            w.key(Qt::Key_F2);
        } else {
            typeText(w.form.Sg, typed);
        }
        // The open editor is the widget with the focus. The cast gives null if the focus stayed on
        // the grid, and QVERIFY stops the test before the editor is used.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor != nullptr);
        if (selectAll) {
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        }
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(QByteArray::fromStdString(w.table().GetCell(0, 3)), first);
        QCOMPARE(QByteArray::fromStdString(w.table().GetCell(1, 3)), second);
        QVERIFY(w.boxes.boxes.isEmpty());
        // A block taken by the grid closes the editor; one kept by the editor leaves it open. The
        // data gives every block that lands a non-empty second cell, which makes this a sufficient
        // test.
        const bool intoGrid = !second.isEmpty();
        QCOMPARE(editorOpen(*w.form.Sg), !intoGrid);
        if (intoGrid) {
            // One undo takes the paste back, one more the typing.
            w.key(Qt::Key_Z, Qt::ControlModifier);
            // After F2 with nothing typed, the only earlier text is "old". After typing, the typed
            // text was closed as a step of its own before the paste, so the first undo stops at
            // "xy" and does not go back to "old".
            QCOMPARE(QByteArray::fromStdString(w.table().GetCell(0, 3)),
                     typed.isEmpty() ? QByteArray("old") : typed.toLatin1());
            QCOMPARE(w.table().GetCell(1, 3), "");
        }
    }

    // The last column is 8 and the last row 1001. A block of three by three put at column 7, row
    // 1000 has room for two columns and two rows, so 1, 2, 4 and 5 go in, while one row and one
    // column are left out and counted in the message.
    void pasteClippedAtTheTableEdgeSaysWhatWasLeftOut() {
        MainWindow w;
        setClipboard(QStringLiteral("1\t2\t3\r\n4\t5\t6\r\n7\t8\t9\r\n"));
        selectCells(*w.form.Sg, CellRange::cell(7, 1000));
        w.key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.table().GetCell(7, 1000), "1");
        QCOMPARE(w.table().GetCell(8, 1001), "5");
        QCOMPARE(w.boxes.boxes.size(), 1);
        // A clipped paste has still been carried out, so it is reported as a plain message and not
        // as an error, unlike the refused blocks below.
        QCOMPARE(w.boxes.boxes[0].kind, MessageBoxes::Kind::Message);
        QCOMPARE(w.boxes.boxes[0].text,
                 QStringLiteral("Блок не поместился в таблицу. Не вставлено строк: 1, "
                                "столбцов: 1."));
    }

    // The message names the cell as the table does (its row, its column's
    // heading) and shows the character itself beside its code.
    void refusedBlockChangesNothing_data() {
        // The expected rows and columns in these messages depend on the paste starting at column
        // 1, row 2, as the test below does. The block's first column then falls under «Фамилия имя
        // отчество» and its second under «Физика»; its first line is table row 2 and its second
        // row 3.
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("message");
        const QString prefix = QStringLiteral("Нельзя вставить блок: его ячейка в строке ");
        // The quotes make the line break part of one cell, so the block still has two rows. The
        // bad cell is in the second of them, which is row 3 of the table.
        QTest::newRow("line break in a quoted cell")
            << QStringLiteral("a\tb\r\nc\t\"d\ne\"\r\n") << QString()
            << prefix + QStringLiteral("3, столбце «Физика», содержит символ перевода строки.");
        // The plain text has a space where the HTML has a break and could be pasted as it is. The
        // refusal shows that the HTML table decides, with <br> read as a line break.
        QTest::newRow("line break in a cell of the HTML table")
            << QStringLiteral("a\tb d\r\n")
            << QStringLiteral("<table><tr><td>a</td><td>b<br>d</td></tr></table>")
            << prefix + QStringLiteral("2, столбце «Физика», содержит символ перевода строки.");
        QTest::newRow("character outside Windows-1251")
            << QStringLiteral("a\t✓\r\n") << QString()
            << prefix + QStringLiteral(
                            "2, столбце «Физика», содержит символ «✓» (U+2713), "
                            "которого нет в кодировке Windows-1251.");
        // The letter й exists in Windows-1251, but here it comes as и followed by a combining
        // mark, and the mark is refused by itself. The message sets it on a dotted circle
        // (U+25CC), since alone it would attach to the quote mark before it.
        QTest::newRow("combining mark on a dotted circle")
            << QStringLiteral("Ии\u0306\r\n") << QString()
            << prefix + QStringLiteral(
                            "2, столбце «Фамилия имя отчество», содержит символ "
                            "«\u25CC\u0306» (U+0306), которого нет в кодировке "
                            "Windows-1251.");
        // QString stores this character as two 16-bit units, D83D and DE00. The message has to
        // name the whole code point, U+1F600, and not one of the halves.
        QTest::newRow("beyond the 16-bit range")
            << QStringLiteral("a\tb\r\nc\t\U0001F600\r\n") << QString()
            << prefix + QStringLiteral(
                            "3, столбце «Физика», содержит символ «\U0001F600» "
                            "(U+1F600), которого нет в кодировке Windows-1251.");
        // A zero-width space would show as empty quotes, so the message gives its code alone.
        QTest::newRow("invisible one by its code")
            << QStringLiteral("a\u200Bb") << QString()
            << prefix + QStringLiteral(
                            "2, столбце «Фамилия имя отчество», содержит символ "
                            "U+200B, которого нет в кодировке Windows-1251.");
        // This character does have a code in Windows-1251, so the message names it and says
        // nothing of the encoding.
        QTest::newRow("ctrl-z") << QStringLiteral("a\x1A") << QString()
                                << prefix +
                                       QStringLiteral(
                                           "2, столбце «Фамилия имя отчество», содержит символ "
                                           "Ctrl-Z.");
    }

    // A refused block is refused as a whole: the cells before the bad one, such as the "a" of most
    // rows, are not written either.
    void refusedBlockChangesNothing() {
        QFETCH(QString, clipboard);
        QFETCH(QString, html);
        QFETCH(QString, message);
        MainWindow w;
        w.table().SetCell(1, 2, "keep");
        auto* data = new QMimeData;
        data->setText(clipboard);
        if (!html.isEmpty()) {
            data->setHtml(html);
        }
        QGuiApplication::clipboard()->setMimeData(data);
        QCoreApplication::processEvents();
        selectCells(*w.form.Sg, CellRange::cell(1, 2));
        w.key(Qt::Key_V, Qt::ControlModifier);
        // One box for the whole paste, however many cells the block had.
        QCOMPARE(w.boxes.boxes.size(), 1);
        QCOMPARE(w.boxes.boxes[0].kind, MessageBoxes::Kind::Error);
        QCOMPARE(w.boxes.boxes[0].text, message);
        QCOMPARE(w.table().GetCell(1, 2), "keep");
        QCOMPARE(w.table().GetCell(2, 2), "");
        // A paste that wrote nothing must not leave an empty step in the history, which would make
        // the next Ctrl+Z appear to do nothing.
        QVERIFY(!w.commands().undoAction()->isEnabled());
    }

    // The clipboard's "5" with its line end is a block of a single cell. With columns 2 to 4 and
    // rows 3 to 10 selected it is repeated into all 24 cells, and the cells just below and to the
    // right stay empty.
    void oneValueFillsTheSelection() {
        MainWindow w;
        setClipboard(QStringLiteral("5\r\n"));
        selectCells(*w.form.Sg, {2, 3, 4, 10});
        w.key(Qt::Key_V, Qt::ControlModifier);
        for (int row = 3; row <= 10; ++row) {
            for (int column = 2; column <= 4; ++column) {
                QCOMPARE(w.table().GetCell(column, row), "5");
            }
        }
        QCOMPARE(w.table().GetCell(2, 11), "");
        QCOMPARE(w.table().GetCell(5, 3), "");
    }

    // Cuts rows 1 and 2, deletes row 3, then undoes both in reverse order and redoes the cut.
    void cutAndDeleteEmptyTheSelectionAndUndo() {
        MainWindow w;
        for (int row = 1; row <= 3; ++row) {
            w.table().SetCell(0, row, "t" + std::to_string(row));
            w.table().SetCell(1, row, "n" + std::to_string(row));
        }
        // Kept to compare after the delete: the headings are row 0 of the same table and have to
        // stay out of what the commands empty.
        const std::string heading = w.table().GetCell(0, 0);
        selectCells(*w.form.Sg, {0, 1, 1, 2});
        w.key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(clipboardText(), QStringLiteral("t1\tn1\r\nt2\tn2\r\n"));
        QCOMPARE(w.table().GetCell(0, 1), "");
        QCOMPARE(w.table().GetCell(1, 2), "");
        QCOMPARE(w.table().GetCell(0, 3), "t3");

        selectCells(*w.form.Sg, {0, 3, 1, 3});
        w.key(Qt::Key_Delete);
        QCOMPARE(w.table().GetCell(0, 3), "");
        QCOMPARE(w.table().GetCell(0, 0), heading);
        // The selected cells are empty now, so neither command has anything left to remove,
        // although the selection itself is still there.
        QVERIFY(!w.commands().deleteAction()->isEnabled());
        QVERIFY(!w.commands().cutAction()->isEnabled());

        // The first undo takes back the later delete of row 3, the second the cut of rows 1 and 2.
        // The texts written by SetCell at the start were not recorded, so after two the history is
        // used up.
        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.table().GetCell(1, 3), "n3");
        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.table().GetCell(0, 1), "t1");
        QCOMPARE(w.table().GetCell(1, 2), "n2");
        QVERIFY(!w.commands().undoAction()->isEnabled());
        w.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        // Redo goes through the steps from the oldest, so one Ctrl+Shift+Z repeats the cut and
        // empties row 1 again.
        QCOMPARE(w.table().GetCell(0, 1), "");
    }

    // A cell edit is one step, however many keys it took.
    void finishedCellEditIsOneStep() {
        MainWindow w;
        w.table().SetCell(1, 4, "old");
        selectCells(*w.form.Sg, CellRange::cell(1, 4));
        typeText(w.form.Sg, QStringLiteral("Пётр"));
        QVERIFY(w.form.Sg->findChild<QLineEdit*>() != nullptr);
        // The cell already has the typed text (Пётр in Windows-1251) while the editor is open. The
        // history does not have the edit until it is finished, which is why undo is still disabled
        // on the next line.
        QCOMPARE(w.table().GetCell(1, 4), "\xCF\xB8\xF2\xF0");
        QVERIFY(!w.commands().undoAction()->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(w.commands().undoAction()->isEnabled());
        w.form.Sg->setFocus();
        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.table().GetCell(1, 4), "old");
        // Undo also selects the cell it changed, so the user sees where the text came back.
        QCOMPARE(w.commands().selection(), CellRange::cell(1, 4));
        w.key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w.table().GetCell(1, 4), "\xCF\xB8\xF2\xF0");
        // Four typed letters, one undo and one redo later, the history still holds a single step.
        QCOMPARE(w.commands().history()->undoCount(), 1u);
    }

    // After a click on a button the table's history still answers its keys;
    // inside the editor they stay the editor's own.
    void historyKeysWorkAnywhereInTheWindow() {
        MainWindow w;
        // The row gets a town, a name and six marks, so that the click on Button3 has an average
        // to write into column 8.
        w.table().SetCell(0, 1, kKaltan);
        w.table().SetCell(1, 1, "Name");
        for (int column = 2; column <= 7; ++column) {
            w.table().SetCell(column, 1, "4");
        }
        QTest::mouseClick(w.form.Button3, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), w.form.Button3);
        const std::string average = w.table().GetCell(8, 1);
        QVERIFY(!average.empty());
        QTest::keyClick(w.form.Button3, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.table().GetCell(8, 1), "");
        QTest::keyClick(w.form.Button3, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w.table().GetCell(8, 1), average);
        QTest::keyClick(w.form.Button3, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.table().GetCell(8, 1), "");

        // The last undo left the average waiting to be redone. That makes the check below
        // meaningful: a Ctrl+Y that got past the editor would bring the average back into column
        // 8.
        selectCells(*w.form.Sg, CellRange::cell(1, 5));
        w.form.Sg->setFocus();
        typeText(w.form.Sg, QStringLiteral("ab"));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor != nullptr);
        // The redo keys come before Ctrl+Z on purpose: nothing has been undone in the editor yet,
        // so they have nothing to do there and must not fall through to the table, which does have
        // a step to redo.
        for (const QKeyCombination key :
             {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Z}) {
            QTest::keyClick(editor, key.key(), key.keyboardModifiers());
            QCoreApplication::processEvents();
            QCOMPARE(w.table().GetCell(8, 1), "");
            QVERIFY(editorOpen(*w.form.Sg));
        }
        QVERIFY(editor->text() != QStringLiteral("ab"));
        // A new step in the history would drop what can be redone. That redo is still possible
        // shows that none of the keys, nor the unfinished typing, was recorded.
        QVERIFY(w.commands().redoAction()->isEnabled());
    }

    // The load stays as it was; undo brings back the table before it.
    void undoOfALoad() {
        // The file holds one cell per line, so these three lines fill columns 0, 1 and 2 of row 1.
        writeDatabase(QByteArray(kKaltan) + "\r\nName\r\n5\r\n");
        MainWindow w(true);
        // The load at start is not a step.
        QCOMPARE(w.table().GetCell(0, 1), std::string(kKaltan));
        QVERIFY(!w.commands().undoAction()->isEnabled());

        // Written straight into the table and so unknown to the history. The undo of the load must
        // still bring both texts back, so it has to restore the table as it was just before the
        // load and not as the last step left it.
        w.table().SetCell(0, 1, "edited");
        w.table().SetCell(8, 1, "avg");
        w.form.Button2->click();
        QCOMPARE(w.table().GetCell(0, 1), std::string(kKaltan));
        QVERIFY(w.boxes.boxes.isEmpty());
        w.form.Sg->setFocus();
        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.table().GetCell(0, 1), "edited");
        QCOMPARE(w.table().GetCell(1, 1), "Name");
        QCOMPARE(w.table().GetCell(8, 1), "avg");
        w.key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w.table().GetCell(0, 1), std::string(kKaltan));

        // A load that finds no file changes nothing and adds no step.
        QFile::remove(databasePath());
        w.form.Button2->click();
        QCOMPARE(w.boxes.boxes.size(), 1);
        // The one step is the earlier load, which Ctrl+Y has just repeated.
        QCOMPARE(w.commands().history()->undoCount(), 1u);
    }

    // The six marks are in columns 2 to 7 and the sum is divided by six with blanks counting as
    // nothing: a lone 6 gives 1 and a lone 12 gives 2. One undo must take back both averages,
    // including the text that stood in row 2 before.
    void studentAveragesAreOneStep() {
        marks::ScopedDecimalSeparator comma(',');
        MainWindow w;
        w.table().SetCell(2, 1, "6");
        w.table().SetCell(2, 2, "12");
        w.table().SetCell(8, 2, "typed");
        w.form.Button3->click();
        QCOMPARE(w.table().GetCell(8, 1), "1");
        QCOMPARE(w.table().GetCell(8, 2), "2");
        QCOMPARE(w.commands().history()->undoCount(), 1u);
        w.form.Sg->setFocus();
        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.table().GetCell(8, 1), "");
        QCOMPARE(w.table().GetCell(8, 2), "typed");
    }

    // Copy of the whole table pasted back leaves every byte as it was.
    void copyThenPasteRoundTrip() {
        // Fills the table with varied bytes, copies it whole, pastes it onto itself and compares
        // each cell, so both the quoting and the conversion to Unicode and back are put to the
        // test.
        MainWindow w;
        int n = 0;
        for (int row = 1; row <= 1001; ++row) {
            for (int column = 0; column <= 8; ++column, ++n) {
                std::string text;
                // The text's length runs through 0 to 5 as n grows, so empty cells are mixed in.
                // Cell n = 8 gets two bytes, 88 and 125, which is "X}"; multiples of six stay
                // empty.
                for (int i = 0; i < n % 6; ++i) {
                    const int byte = (n * 11 + i * 37) % 256;
                    // Every byte a cell can hold but the NUL, which a system clipboard may cut.
                    if (byte != '\r' && byte != '\n' && byte != 0x1A && byte != 0) {
                        text += static_cast<char>(byte);
                    }
                }
                w.table().SetCell(column, row, text);
            }
        }
        // A copy and not a reference, so the paste cannot change what it is compared with.
        const StudentTable before = w.table();
        w.form.Sg->selectAll();
        w.key(Qt::Key_C, Qt::ControlModifier);
        // Makes sure that the copy did reach the clipboard. Otherwise the paste would do nothing
        // and the unchanged table would pass the comparison.
        QVERIFY(clipboardText().contains(QLatin1Char('\t')));
        selectCells(*w.form.Sg, CellRange::cell(0, 1));
        w.key(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(w.boxes.boxes.isEmpty());
        for (int row = 0; row <= 1001; ++row) {
            for (int column = 0; column <= 8; ++column) {
                QCOMPARE(w.table().GetCell(column, row), before.GetCell(column, row));
            }
        }
        // Nothing changed, so there is nothing to undo.
        QCOMPARE(w.commands().history()->undoCount(), 0u);
    }

    // Each command enabled only when it can act, with its shortcuts shown.
    void contextMenuCommands() {
        MainWindow w;
        GridCommands& commands = w.commands();
        QMenu* menu = commands.contextMenu();
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            texts << action->text();
        }
        // The empty texts are the separators, so the list fixes the grouping of the menu as well
        // as its order.
        QCOMPARE(texts, (QStringList{"Отменить", "Повторить", "", "Вырезать", "Копировать",
                                     "Вставить", "Удалить", "", "Сохранить как таблицу…", "Печать…",
                                     "Сохранить как PDF…"}));
        QVERIFY(commands.undoAction()->shortcuts().contains(QKeySequence("Ctrl+Z")));
        QVERIFY(commands.redoAction()->shortcuts().contains(QKeySequence("Ctrl+Y")));
        QVERIFY(commands.redoAction()->shortcuts().contains(QKeySequence("Ctrl+Shift+Z")));
        QVERIFY(commands.cutAction()->shortcuts().contains(QKeySequence("Ctrl+X")));
        QVERIFY(commands.copyAction()->shortcuts().contains(QKeySequence("Ctrl+Ins")));
        QVERIFY(commands.pasteAction()->shortcuts().contains(QKeySequence("Shift+Ins")));
        QCOMPARE(commands.deleteAction()->shortcut(), QKeySequence(QKeySequence::Delete));
        // Qt can hide shortcuts in context menus, depending on the platform, so the flag is
        // checked on each action that is not a separator.
        for (const QAction* action : menu->actions()) {
            QVERIFY(action->isSeparator() || action->isShortcutVisibleInContextMenu());
        }

        // An empty clipboard, an empty cell and an untouched history together leave copy as the
        // only one of the six commands that can act; copying an empty cell is allowed.
        QGuiApplication::clipboard()->clear();
        QCoreApplication::processEvents();
        selectCells(*w.form.Sg, CellRange::cell(0, 5));
        commands.updateActions();
        QVERIFY(commands.copyAction()->isEnabled());
        QVERIFY(!commands.cutAction()->isEnabled());
        QVERIFY(!commands.deleteAction()->isEnabled());
        QVERIFY(!commands.pasteAction()->isEnabled());
        QVERIFY(!commands.undoAction()->isEnabled());
        QVERIFY(!commands.redoAction()->isEnabled());

        w.table().SetCell(0, 5, "x");
        setClipboard(QStringLiteral("y"));
        QCoreApplication::processEvents();
        // updateActions() is not called this time: the actions have to follow the filled cell and
        // the new clipboard by themselves once events are processed.
        QVERIFY(commands.cutAction()->isEnabled());
        QVERIFY(commands.pasteAction()->isEnabled());

        // A right click opens the menu over the grid.
        const QRect cell = w.form.Sg->visualRect(w.form.Sg->model()->index(4, 0));
        // Emitting the signal stands for the right click and avoids the differences between
        // platforms in which mouse event asks for the menu.
        emit w.form.Sg->customContextMenuRequested(cell.center());
        QTRY_VERIFY(menu->isVisible());
        menu->close();
    }
};

// Q_OBJECT is used in a .cpp here, so the moc output has to be included after the class for its
// slots to be found.
MARKS_GUI_TEST_MAIN(GridCommandsTest)
#include "GridCommandsTest.moc"
