// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <string>

#include "Cp1251Codec.h"
#include "GuiTestMain.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"

using marks::gui::StringGrid;
using marks::gui::test::databasePath;
using marks::gui::test::editorOpen;
using marks::gui::test::MainWindow;

namespace {

// The map's spellings and the teachers', in bytes.
const std::string kOsiniki = "\xCE\xF1\xE8\xED\xE8\xEA\xE8";
const std::string kOsinnikiTwoN = "\xCE\xF1\xE8\xED\xED\xE8\xEA\xE8";
const std::string kKiselyovsk = "\xCA\xE8\xF1\xE5\xEB\xB8\xE2\xF1\xEA";
const std::string kKiselevskWithYe = "\xCA\xE8\xF1\xE5\xEB\xE5\xE2\xF1\xEA";
const std::string kMezhdurechenskSpace = "\xCC\xE5\xE6\xE4\xF3\xF0\xE5\xF7\xE5\xED\xF1\xEA ";
// «Оси», as typed.
const std::string kOsi = "\xCE\xF1\xE8";

// The row the tests type into; the rows above hold what the teachers typed.
constexpr int kRow = 10;

// Keys as the keyboard sends them: to the window with the focus, which
// hands them to an open list before the editor sees them.
void keyboard(QKeyCombination key) {
    QTest::keyClick(QGuiApplication::focusWindow(), key.key(), key.keyboardModifiers());
    QCoreApplication::processEvents();
}

void keysOnKeyboard(const QKeySequence& keys) {
    for (int i = 0; i < keys.count(); ++i) {
        keyboard(keys[i]);
    }
}

void typeOnKeyboard(const QString& text) {
    for (const QChar character : text) {
        QTest::sendKeyEvent(QTest::Click, QGuiApplication::focusWindow(),
                            Qt::Key(character.toUpper().unicode()), QString(character),
                            Qt::NoModifier);
    }
    QCoreApplication::processEvents();
}

std::string bytes(const QString& text) {
    return marks::gui::Cp1251Codec::encode(text).value_or("(no Windows-1251 code)");
}

// The list of towns when it shows, else null.
QAbstractItemView* townList() {
    auto* list = qobject_cast<QAbstractItemView*>(QApplication::activePopupWidget());
    return list != nullptr && list->objectName() == QStringLiteral("TownList") ? list : nullptr;
}

QStringList rows(const QAbstractItemView& list) {
    QStringList texts;
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        texts.append(list.model()->index(row, 0).data().toString());
    }
    return texts;
}

QLineEdit* cellEditor() {
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

void selectCell(StringGrid& grid, int column, int row) {
    grid.setCurrentIndex(grid.model()->index(row - 1, column));
    grid.setFocus();
    QCoreApplication::processEvents();
}

QPoint currentCell(const StringGrid& grid) {
    return {grid.currentIndex().column(), grid.currentIndex().row() + 1};
}

// The town column as the two teachers filled it, and a name beside it.
void fillTowns(marks::StudentTable& table) {
    table.SetCell(0, 1, kOsinnikiTwoN);
    table.SetCell(0, 2, kOsinnikiTwoN);
    table.SetCell(0, 4, kKiselevskWithYe);
    table.SetCell(0, 5, kMezhdurechenskSpace);
    // Pasted with a line break, which an edit may not bring into a cell.
    table.SetCell(0, 6, "\xCE\xF1\xE8\xED\xEA\xE0\n\xEF\xEE\xF1.");  // Осинка⏎пос.
    table.SetCell(1, 1, "\xCE\xF1\xE8\xEF\xEE\xE2");                 // Осипов
    QCoreApplication::processEvents();
}

// Where an edit ended: what the user sees and what the table keeps.
struct Outcome {
    QPoint moved;
    bool editing;
    QString editorText;
    std::string cell;
    std::size_t undoSteps;

    bool operator==(const Outcome&) const = default;
};

char* toString(const Outcome& outcome) {
    return qstrdup(qPrintable(
        QStringLiteral("moved (%1, %2), %3 «%4», cell %5 bytes, %6 steps")
            .arg(outcome.moved.x())
            .arg(outcome.moved.y())
            .arg(outcome.editing ? QLatin1String("editing") : QLatin1String("not editing"))
            .arg(outcome.editorText)
            .arg(outcome.cell.size())
            .arg(outcome.undoSteps)));
}

// Types «Оси» into a cell of row kRow in `column`, then the keys.
void endEdit(int column, bool listed, const QKeySequence& keys, Outcome& outcome) {
    MainWindow w;
    StringGrid& grid = *w.form.Sg;
    fillTowns(w.table());
    selectCell(grid, column, kRow);
    typeOnKeyboard(QStringLiteral("Оси"));
    // Only the town column has a list, and it is open.
    QCOMPARE(townList() != nullptr, listed);
    keysOnKeyboard(keys);
    QLineEdit* editor = cellEditor();
    outcome = {currentCell(grid) - QPoint(column, kRow), editorOpen(grid),
               editor != nullptr ? editor->text() : QString(), w.table().GetCell(column, kRow),
               w.commands().history()->undoCount()};
    // The edit ended, its list with it.
    if (!outcome.editing) {
        QVERIFY(townList() == nullptr);
    }
}

}  // namespace

class TownCompleterTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { QFile::remove(databasePath()); }

    // The list offers the map's towns as the map spells them, then the
    // column's own texts, narrowed to those that begin with the typed text
    // whatever the case of either; the text stays as typed.
    void typingNarrowsTheList_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        const QStringList osi{QStringLiteral("Осиники"), QStringLiteral("Осинники")};
        QTest::newRow("«Оси»: the map's spelling first") << QStringLiteral("Оси") << osi;
        QTest::newRow("small letters") << QStringLiteral("оси") << osi;
        QTest::newRow("capitals") << QStringLiteral("ОСИ") << osi;
        QTest::newRow("mixed case")
            << QStringLiteral("кИСЕЛ")
            << QStringList{QStringLiteral("Киселёвск"), QStringLiteral("Киселевск")};
        QTest::newRow("«ё» is not «е»")
            << QStringLiteral("Киселё") << QStringList{QStringLiteral("Киселёвск")};
        QTest::newRow("«е» is not «ё»")
            << QStringLiteral("Киселе") << QStringList{QStringLiteral("Киселевск")};
        QTest::newRow("one letter")
            << QStringLiteral("М")
            << QStringList{QStringLiteral("Междуреченск"), QStringLiteral("Малиновка"),
                           QStringLiteral("Междуреченск ")};
        QTest::newRow("a trailing space")
            << QStringLiteral("Междуреченск ") << QStringList{QStringLiteral("Междуреченск ")};
        QTest::newRow("a whole town")
            << QStringLiteral("Осиники") << QStringList{QStringLiteral("Осиники")};
        QTest::newRow("a town nobody has") << QStringLiteral("Томск") << QStringList();
        QTest::newRow("the column's text with a line break")
            << QStringLiteral("Осинк") << QStringList();
        QTest::newRow("another column's text") << QStringLiteral("Осип") << QStringList();
    }

    void typingNarrowsTheList() {
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        MainWindow w;
        StringGrid& grid = *w.form.Sg;
        fillTowns(w.table());
        selectCell(grid, 0, kRow);
        typeOnKeyboard(typed);
        const QPointer<QLineEdit> editor = cellEditor();
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->text(), typed);
        QCOMPARE(w.table().GetCell(0, kRow), bytes(typed));
        QAbstractItemView* list = townList();
        QCOMPARE(list != nullptr, !offered.isEmpty());
        if (list == nullptr) {
            return;
        }
        QCOMPARE(rows(*list), offered);
        QVERIFY(!list->currentIndex().isValid());
        // Under the cell, and wide enough for the names.
        QCOMPARE(list->geometry().left(), editor->mapToGlobal(QPoint(0, 0)).x());
        QVERIFY(list->geometry().top() >= editor->mapToGlobal(QPoint(0, editor->height() - 2)).y());
        QVERIFY(list->viewport()->width() >= list->sizeHintForColumn(0));
    }

    // Down and Up choose a row without touching the text; Enter or a click
    // takes it: its exact bytes reach the cell, the editor stays open, and
    // the editor's undo gives back what was typed.
    void takingATown_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("clickedRow");
        QTest::addColumn<std::string>("taken");
        QTest::newRow("down, enter")
            << QKeySequence(Qt::Key_Down, Qt::Key_Return) << -1 << kOsiniki;
        QTest::newRow("down, down, enter")
            << QKeySequence(Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter) << -1 << kOsinnikiTwoN;
        QTest::newRow("up from none, enter")
            << QKeySequence(Qt::Key_Up, Qt::Key_Return) << -1 << kOsinnikiTwoN;
        QTest::newRow("a click on the first row") << QKeySequence() << 0 << kOsiniki;
        QTest::newRow("a click on the second row") << QKeySequence() << 1 << kOsinnikiTwoN;
        QTest::newRow("down, then a click elsewhere")
            << QKeySequence(Qt::Key_Down) << 1 << kOsinnikiTwoN;
    }

    void takingATown() {
        QFETCH(QKeySequence, keys);
        QFETCH(int, clickedRow);
        QFETCH(std::string, taken);
        MainWindow w;
        StringGrid& grid = *w.form.Sg;
        fillTowns(w.table());
        selectCell(grid, 0, kRow);
        typeOnKeyboard(QStringLiteral("Оси"));
        const QPointer<QLineEdit> editor = cellEditor();
        QVERIFY(editor != nullptr);
        QAbstractItemView* list = townList();
        QVERIFY(list != nullptr);
        for (int i = 0; i < keys.count(); ++i) {
            if (keys[i].key() == Qt::Key_Up || keys[i].key() == Qt::Key_Down) {
                keyboard(keys[i]);
                QVERIFY(list->currentIndex().isValid());
                // Choosing is not taking.
                QCOMPARE(editor->text(), QStringLiteral("Оси"));
                QCOMPARE(w.table().GetCell(0, kRow), kOsi);
            } else {
                keyboard(keys[i]);
            }
        }
        if (clickedRow >= 0) {
            const QPoint centre = list->visualRect(list->model()->index(clickedRow, 0)).center();
            QWindow* window = list->window()->windowHandle();
            QVERIFY(window != nullptr);
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                              list->viewport()->mapTo(list->window(), centre));
            QCoreApplication::processEvents();
        }
        QVERIFY(townList() == nullptr);
        QVERIFY(editor != nullptr && cellEditor() == editor);
        QCOMPARE(w.table().GetCell(0, kRow), taken);
        QCOMPARE(bytes(editor->text()), taken);
        QCOMPARE(qsizetype(editor->cursorPosition()), editor->text().size());

        // One step of the editor's own history back and forth, the list
        // following the text.
        keyboard(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(editor->text(), QStringLiteral("Оси"));
        QCOMPARE(w.table().GetCell(0, kRow), kOsi);
        QVERIFY(townList() != nullptr);
        QCOMPARE(rows(*townList()).size(), 2);
        keyboard(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QCOMPARE(w.table().GetCell(0, kRow), taken);
        QCOMPARE(bytes(editor->text()), taken);

        // The list, open on the taken town, takes nothing more.
        keyboard(Qt::Key_Return);
        QVERIFY(!editorOpen(grid));
        QCOMPARE(w.table().GetCell(0, kRow), taken);
        QCOMPARE(w.commands().history()->undoCount(), std::size_t(1));
    }

    // Escape closes the list alone and leaves the text as typed; a second
    // Escape puts back the cell's text, as it does with no list.
    void escapeClosesTheListAlone_data() {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("no row chosen") << false;
        QTest::newRow("a row chosen") << true;
    }

    void escapeClosesTheListAlone() {
        QFETCH(bool, chosen);
        MainWindow w;
        StringGrid& grid = *w.form.Sg;
        fillTowns(w.table());
        w.table().SetCell(0, kRow, kKiselyovsk);
        selectCell(grid, 0, kRow);
        typeOnKeyboard(QStringLiteral("Оси"));
        const QPointer<QLineEdit> editor = cellEditor();
        QVERIFY(editor != nullptr);
        QVERIFY(townList() != nullptr);
        if (chosen) {
            keyboard(Qt::Key_Down);
        }

        keyboard(Qt::Key_Escape);
        QVERIFY(townList() == nullptr);
        QVERIFY(editor != nullptr && cellEditor() == editor);
        QCOMPARE(editor->text(), QStringLiteral("Оси"));
        QCOMPARE(w.table().GetCell(0, kRow), kOsi);

        keyboard(Qt::Key_Escape);
        QVERIFY(!editorOpen(grid));
        QCOMPARE(QApplication::focusWidget(), &grid);
        QCOMPARE(w.table().GetCell(0, kRow), kKiselyovsk);
        QCOMPARE(w.commands().history()->undoCount(), std::size_t(2));
    }

    // Every key but those of the list does what it does in a column with
    // no list: the same edit of the same text, ended or not, and the same
    // move.
    void otherKeysActAsWithNoList_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("enter with no row chosen") << QKeySequence(Qt::Key_Return);
        QTest::newRow("tab") << QKeySequence(Qt::Key_Tab);
        QTest::newRow("undo") << QKeySequence(Qt::CTRL | Qt::Key_Z);
        QTest::newRow("undo, redo") << QKeySequence(Qt::CTRL | Qt::Key_Z, Qt::CTRL | Qt::Key_Y);
        QTest::newRow("backspace, enter") << QKeySequence(Qt::Key_Backspace, Qt::Key_Return);
        QTest::newRow("home, delete") << QKeySequence(Qt::Key_Home, Qt::Key_Delete);
        QTest::newRow("left, shift+home, enter")
            << QKeySequence(QKeyCombination(Qt::Key_Left), Qt::SHIFT | Qt::Key_Home,
                            QKeyCombination(Qt::Key_Return));
    }

    void otherKeysActAsWithNoList() {
        QFETCH(QKeySequence, keys);
        Outcome withNoList;
        endEdit(1, false, keys, withNoList);
        if (QTest::currentTestFailed()) {
            return;
        }
        Outcome withList;
        endEdit(0, true, keys, withList);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(withList, withNoList);
    }

    // Typing on after a row is chosen goes into the text as typed, the
    // choice forgotten; the validator still refuses what a cell cannot hold.
    void typingOnKeepsTheTypedText() {
        MainWindow w;
        StringGrid& grid = *w.form.Sg;
        fillTowns(w.table());
        selectCell(grid, 0, kRow);
        typeOnKeyboard(QStringLiteral("Оси"));
        const QPointer<QLineEdit> editor = cellEditor();
        QVERIFY(editor != nullptr);
        keyboard(Qt::Key_Down);
        QVERIFY(townList() != nullptr);
        QVERIFY(townList()->currentIndex().isValid());

        struct Step {
            QString typed;
            QString text;
            QStringList offered;
        };
        const Step steps[] = {
            {QStringLiteral("н"),
             QStringLiteral("Осин"),
             {QStringLiteral("Осиники"), QStringLiteral("Осинники")}},
            // No code in Windows-1251: refused, the list as it was.
            {QStringLiteral("ä"),
             QStringLiteral("Осин"),
             {QStringLiteral("Осиники"), QStringLiteral("Осинники")}},
            {QStringLiteral("н"), QStringLiteral("Осинн"), {QStringLiteral("Осинники")}},
            {QStringLiteral("ы"), QStringLiteral("Осинны"), {}},
        };
        for (const Step& step : steps) {
            typeOnKeyboard(step.typed);
            QVERIFY(editor != nullptr && cellEditor() == editor);
            QCOMPARE(editor->text(), step.text);
            QCOMPARE(w.table().GetCell(0, kRow), bytes(step.text));
            QAbstractItemView* list = townList();
            QCOMPARE(list != nullptr, !step.offered.isEmpty());
            if (list != nullptr) {
                QCOMPARE(rows(*list), step.offered);
                QVERIFY(!list->currentIndex().isValid());
            }
        }

        // Back to where the list shows again: Enter still takes nothing.
        keyboard(Qt::Key_Backspace);
        QVERIFY(townList() != nullptr);
        keyboard(Qt::Key_Return);
        QVERIFY(!editorOpen(grid));
        QCOMPARE(w.table().GetCell(0, kRow), "\xCE\xF1\xE8\xED\xED");  // Осинн
    }

    // The list takes the town column's texts as the editor opens, and only
    // the main window's town column has one.
    void theListFollowsTheColumn() {
        MainWindow w;
        StringGrid& grid = *w.form.Sg;
        selectCell(grid, 0, 3);
        typeOnKeyboard(QStringLiteral("Томск"));
        QVERIFY(townList() == nullptr);
        keyboard(Qt::Key_Return);
        QCOMPARE(w.table().GetCell(0, 3), "\xD2\xEE\xEC\xF1\xEA");

        selectCell(grid, 0, 4);
        typeOnKeyboard(QStringLiteral("т"));
        QVERIFY(townList() != nullptr);
        QCOMPARE(rows(*townList()), QStringList{QStringLiteral("Томск")});
        keyboard(Qt::Key_Escape);
        keyboard(Qt::Key_Escape);

        for (const int column : {1, 2, 8}) {
            selectCell(grid, column, 4);
            typeOnKeyboard(QStringLiteral("Т"));
            QVERIFY2(editorOpen(grid), qPrintable(QString::number(column)));
            QVERIFY2(townList() == nullptr, qPrintable(QString::number(column)));
            keyboard(Qt::Key_Escape);
        }
    }
};

MARKS_GUI_TEST_MAIN(TownCompleterTest)
#include "TownCompleterTest.moc"
