// SPDX-License-Identifier: GPL-3.0-or-later
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <new>

#include "BoxRecorder.h"
#include "ErrorHandling.h"
#include "GuiTestMain.h"
#include "GuiTestSupport.h"
#include "files/ESavedUnconfirmed.h"
#include "grid/StringGrid.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

using marks::gui::BoxRecorder;
using marks::gui::MessageBoxes;
using marks::gui::TForm1;
using marks::gui::TForm2;
using marks::gui::TForm3;
using marks::gui::test::databasePath;
using marks::gui::test::readDatabase;
using marks::gui::test::showAndActivate;
using marks::gui::test::typeText;
using marks::gui::test::writeDatabase;

namespace {

// Eight lines a row: town, name, six marks.
QByteArray databaseWith(const QList<QByteArray>& lines) {
    // The result has 8008 lines whatever is passed in: 1001 rows of eight. Lines the caller leaves
    // out become empty ones, so two given lines are followed by 8006 bare line ends; entries past
    // 8008 would be dropped.
    QByteArray bytes;
    for (int line = 0; line < 8008; ++line) {
        bytes += (line < lines.size() ? lines[line] : QByteArray()) + "\r\n";
    }
    return bytes;
}

// The next widget that Tab moves to.
QWidget* nextTabStop(QWidget* from) {
    // The focus chain is a ring, so the walk ends when it comes back to its starting widget. It
    // passes over widgets that take focus only by click, are hidden or are disabled. isVisibleTo()
    // asks about visibility relative to the window, so this also works on a form that has not been
    // shown.
    for (QWidget* next = from->nextInFocusChain(); next != from; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(from->window()) &&
            next->isEnabled()) {
            return next;
        }
    }
    return nullptr;
}

// Showing and activating the form is what makes it load the database, as the start-up tests rely
// on. The extra turn of the event loop lets queued work finish before the caller checks anything.
void startUp(TForm1& form) {
    QVERIFY(showAndActivate(form));
    QCoreApplication::processEvents();
}

}  // namespace

// Qt Test runs the private slots: a slot ending in _data fills the rows for the slot of the same
// name, which then runs once per row. The forms are built as TForm3, TForm2, TForm1, since each
// takes the one before by reference, and they are destroyed in reverse. A BoxRecorder is declared
// ahead of the forms so that it outlives them; it notes the message boxes and answers them, with
// yes unless told otherwise.
class Form1Test : public QObject {
    Q_OBJECT

  private slots:
    // Runs after each test and each data row. All of them share one database path, so a file left
    // behind would be loaded by the next form to start. QFile::remove() does not take away a
    // directory, which is why the test that makes one removes it itself.
    void cleanup() { QFile::remove(databasePath()); }

    // The form is never shown here, so these positions and sizes must already hold once its
    // constructor returns.
    void layoutFollowsTheDesign() {
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(form.Sg->geometry(), QRect(15, 16, 771, 403));
        // The cells' own sizes, each grid line on top: a 92 wide column
        // takes 93 pixels, rows stand 25 apart, the fixed row included.
        const int widths[] = {92, 195, 64, 64, 64, 64, 64, 62, 72};
        // The running sum of the columns before this one: 0 for the first, 93 for the second, 93 +
        // 196 = 289 for the third.
        int left = 0;
        for (int column = 0; column < 9; ++column) {
            QCOMPARE(form.Sg->columnWidth(column), widths[column] + 1);
            QCOMPARE(form.Sg->columnViewportPosition(column), left);
            left += widths[column] + 1;
        }
        // The model does not count the heading row, but the student table does, as its row 0. So
        // model row 0 is table row 1 throughout these tests, and model indexes take the row first
        // while GetCell and SetCell take the column first.
        QCOMPARE(form.Sg->model()->rowCount(), 1001);
        QCOMPARE(form.Sg->rowHeight(0), 25);
        // Measured from the top of the viewport, which begins below the headings: 3 * 25 = 75.
        QCOMPARE(form.Sg->rowViewportPosition(3), 75);
        QCOMPARE(form.Sg->horizontalHeader()->height(), 25);
        // Column widths are fixed: the headings cannot be dragged.
        for (int column = 0; column < 9; ++column) {
            QCOMPARE(form.Sg->horizontalHeader()->sectionResizeMode(column), QHeaderView::Fixed);
        }
        struct Expected {
            QPushButton* button;
            const char* name;
            QString caption;
            QRect bounds;
        };
        // Listed by place on the form from left to right, not by number; the bounds are left, top,
        // width and height.
        const Expected buttons[] = {
            {form.Button3,
             "Button3",
             QStringLiteral("Расчитать средний бал для каждого студента"),
             {15, 462, 240, 40}},
            {form.Button5,
             "Button5",
             QStringLiteral("Расчитать средний бал по каждому району"),
             {257, 462, 233, 40}},
            {form.Button1, "Button1", QStringLiteral("Сохранить базу"), {523, 462, 87, 40}},
            {form.Button2, "Button2", QStringLiteral("Загрузить базу"), {612, 462, 87, 40}},
            {form.Button4, "Button4", QStringLiteral("Выход"), {700, 462, 87, 40}},
        };
        for (const Expected& expected : buttons) {
            QCOMPARE(expected.button->objectName(), QString::fromLatin1(expected.name));
            QCOMPARE(expected.button->text(), expected.caption);
            QCOMPARE(expected.button->geometry(), expected.bounds);
            // Both flags must be off, or Enter pressed elsewhere on the form could set off a
            // button. enterAndSpacePressAFocusedButtonOnly checks the behaviour that follows from
            // this.
            QVERIFY(!expected.button->isDefault());
            QVERIFY(!expected.button->autoDefault());
            // No caption is clipped.
            QVERIFY2(expected.button->sizeHint().width() <= expected.bounds.width() + 12,
                     qPrintable(expected.caption));
        }
        // Tab order: the grid, then Button1 to Button5.
        QWidget* expectedOrder[] = {form.Sg,      form.Button1, form.Button2,
                                    form.Button3, form.Button4, form.Button5};
        // Six stops make five neighbouring pairs. The step from Button5 round to the grid is left
        // to tabGoesRoundTheControlsInTabOrder.
        for (int i = 0; i + 1 < 6; ++i) {
            QCOMPARE(nextTabStop(expectedOrder[i]), expectedOrder[i + 1]);
        }
    }

    void startUpWithoutDatabaseShowsOneErrorAndKeepsHeadings() {
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        startUp(form);
        // The frame is included, so the whole window, title bar and all, starts at the screen's
        // corner and takes 800 by 600.
        QCOMPARE(form.frameGeometry(), QRect(0, 0, 800, 600));
        // The table holds Windows-1251 bytes, one per character, while the model hands out Unicode
        // text. That is why table checks use escaped bytes and model checks use QStringLiteral.
        QCOMPARE(form.studentTable().GetCell(0, 0), std::string("\xC3\xEE\xF0\xEE\xE4"));  // Город
        QCOMPARE(form.Sg->model()->headerData(8, Qt::Horizontal).toString(),
                 QStringLiteral("Средний Бал"));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Error);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("File not found."));
        QCOMPARE(boxes.boxes[0].caption, QCoreApplication::applicationName());

        // The focus coming back does not start the program again.
        form.move(40, 30);
        // A second window takes the activation and gives it back. The form was moved first so that
        // a repeated start-up would show twice: as a second error box and as a jump back to the
        // corner.
        TForm2 other(form3);
        QVERIFY(showAndActivate(other));
        other.hide();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(form.pos(), QPoint(40, 30));
    }

    void startUpLoadsTheDatabase() {
        writeDatabase(databaseWith(
            {"\xCA\xE0\xEB\xF2\xE0\xED", "Name", "5", "4", "-", "", "3", "2", "NextTown"}));
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        // Set before the form is shown, so that the load at start-up finds an old average to
        // clear.
        form.studentTable().SetCell(8, 1, "4,33");
        startUp(form);
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(form.Sg->model()->data(form.Sg->model()->index(0, 0)).toString(),
                 QStringLiteral("Калтан"));
        QCOMPARE(form.studentTable().GetCell(7, 1), std::string("2"));
        QCOMPARE(form.studentTable().GetCell(0, 2), std::string("NextTown"));
        // The average belonged to marks that the load replaced.
        QCOMPARE(form.studentTable().GetCell(8, 1), std::string());
    }

    void saveAsksFirst() {
        // This recorder answers no, so the first click must stop at the question and write
        // nothing.
        BoxRecorder boxes(false);
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        form.studentTable().SetCell(1, 1, "x");
        form.Button1->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Confirm);
        QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Confirm"));
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("Подтверждаете сохранение базы?"));
        QVERIFY(!QFile::exists(databasePath()));

        boxes.answer(true);
        form.Button1->click();
        const QByteArray saved = readDatabase();
        // Each row is written, empty or not, and the heading row is not. Row 1 has nothing in
        // column 0 and "x" in column 1, so the file opens with an empty line and then x.
        QCOMPARE(saved.count("\r\n"), 8008);
        QVERIFY(saved.startsWith("\r\nx\r\n"));
    }

    // Two copies on one table, as two teachers have it: the second save asks
    // before it replaces what the other saved, and no keeps the other's table.
    void aSaveOverAnotherCopysSaveAsksAndNoKeepsIt() {
        // Both copies load this file at start-up, so each begins from the same known state. The
        // two forms have tables of their own, though they share form2.
        writeDatabase(databaseWith({"Town", "At start"}));
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 mine(form2);
        TForm1 theirs(form2);
        startUp(mine);
        startUp(theirs);
        theirs.studentTable().SetCell(1, 1, "Theirs");
        // The file is still as this copy loaded it, so the only box is the usual confirmation,
        // which the recorder answers with yes.
        theirs.Button1->click();
        QCOMPARE(boxes.boxes.size(), 1);
        const QByteArray saved = readDatabase();
        QVERIFY(saved.startsWith("Town\r\nTheirs\r\n"));

        boxes.boxes.clear();
        // Only the replace question is answered with no. The confirmation that comes before it
        // must still get yes, or the save would end there and the second question would never be
        // asked.
        boxes.answer(MessageBoxes::Kind::Question, false);
        mine.studentTable().SetCell(1, 1, "Mine");
        mine.Button1->click();
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Confirm);
        QCOMPARE(boxes.boxes[1].kind, MessageBoxes::Kind::Question);
        QCOMPARE(boxes.boxes[1].caption, QApplication::applicationName());
        QVERIFY2(boxes.boxes[1].text.contains(QStringLiteral("сохранил кто-то другой")),
                 qPrintable(boxes.boxes[1].text));
        // Compared in full, not just at the start: a refused replacement must leave each byte of
        // the other copy's save as it was.
        QCOMPARE(readDatabase(), saved);

        // Yes replaces it; the next save is over this copy's own and asks
        // nothing new, nor does the other's first save after its own.
        boxes.boxes.clear();
        boxes.answer(MessageBoxes::Kind::Question, true);
        mine.Button1->click();
        QCOMPARE(boxes.boxes.size(), 2);
        QVERIFY(readDatabase().startsWith("Town\r\nMine\r\n"));
        boxes.boxes.clear();
        // After its own save, this copy takes the file as it now stands for the known state, so
        // only the confirmation is left.
        mine.Button1->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Confirm);

        // The other copy loads the new table: its save asks nothing new.
        boxes.boxes.clear();
        // Without this load the file would still differ from what this copy last saved, and the
        // replace question would come up as it did for the other one.
        theirs.Button2->click();
        theirs.Button1->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Confirm);
    }

    // The question itself: Russian buttons, and every way out but «Да» is no.
    void theReplaceQuestionDefaultsToNo_data() {
        // The press values are keywords matched by the if chain in the test; the row names are
        // only labels in the output. The first four rows reach the same no by different ways.
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Enter") << "Enter" << false;
        QTest::newRow("Escape") << "Escape" << false;
        QTest::newRow("close box") << "close" << false;
        QTest::newRow("Нет") << "no" << false;
        QTest::newRow("Да") << "yes" << true;
    }

    void theReplaceQuestionDefaultsToNo() {
        QFETCH(QString, press);
        QFETCH(bool, answer);
        QString caption;
        QStringList buttons;
        QString defaultButton;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // MessageBoxes::ask() does not return until its box is closed, so the key press has to be
        // queued beforehand; the timer then fires inside the box's own event loop. The locals can
        // be captured by reference because they are still alive while ask() waits.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            caption = box->windowTitle();
            icon = box->icon();
            // Caption, icon and button texts are copied out before anything is pressed, since the
            // box may be gone once ask() has returned.
            for (QAbstractButton* button : box->buttons()) {
                buttons.append(button->text());
            }
            defaultButton = box->defaultButton() != nullptr ? box->defaultButton()->text() : "";
            if (press == "Enter") {
                QTest::keyClick(box, Qt::Key_Return);
            } else if (press == "Escape") {
                QTest::keyClick(box, Qt::Key_Escape);
            } else if (press == "close") {
                box->close();
            } else {
                for (QAbstractButton* button : box->buttons()) {
                    // The ampersand is part of a button's text: it marks the shortcut letter, so
                    // it has to be in the comparison too.
                    if (button->text() == (press == "yes" ? "&Да" : "&Нет")) {
                        button->click();
                    }
                }
            }
        });
        QCOMPARE(MessageBoxes::ask(QStringLiteral("Заменить?")), answer);
        QCOMPARE(caption, QApplication::applicationName());
        QCOMPARE(icon, QMessageBox::Warning);
        // The order of buttons in a message box varies with the platform's style, so the texts are
        // sorted before they are compared.
        buttons.sort();
        QCOMPARE(buttons, QStringList({QStringLiteral("&Да"), QStringLiteral("&Нет")}));
        QCOMPARE(defaultButton, QStringLiteral("&Нет"));
    }

    // What the file layer refuses reaches the error box in words, at once,
    // and leaves the table alone.
    void fileRefusalsReachTheErrorBoxInWords_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("text");
        const QString denied = QStringLiteral("File access denied.");
#ifndef _WIN32
        QTest::newRow("fifo, load") << "fifo" << false << denied;
        QTest::newRow("fifo, save") << "fifo" << true << denied;
#endif
        QTest::newRow("directory, load") << "directory" << false << denied;
        QTest::newRow("directory, save") << "directory" << true << denied;
        QTest::newRow("hard link, save")
            << "hardlink" << true
            << QStringLiteral(
                   "Нельзя сохранить базу: у файла есть другие имена (жёсткие ссылки), и замена "
                   "файла отделила бы их от него. Файл не изменён; оставьте у него одно имя.");
    }

    void fileRefusalsReachTheErrorBoxInWords() {
        QFETCH(QString, kind);
        QFETCH(bool, save);
        QFETCH(QString, text);
        // A hard link can only join two names on the same volume, so this name has to share one
        // with the database path.
        const QString otherName = QCoreApplication::applicationDirPath() + "/Other.fmy";
        if (kind == "directory") {
            // A directory takes the place of the file, so the path exists but cannot be read or
            // replaced as a database.
            QVERIFY(QDir().mkdir(databasePath()));
        } else if (kind == "hardlink") {
            writeDatabase("old\r\n");
#ifdef _WIN32
            QVERIFY(::CreateHardLinkW(reinterpret_cast<const wchar_t*>(otherName.utf16()),
                                      reinterpret_cast<const wchar_t*>(databasePath().utf16()),
                                      nullptr));
#else
            QCOMPARE(::link(QFile::encodeName(databasePath()).constData(),
                            QFile::encodeName(otherName).constData()),
                     0);
#endif
        } else {
#ifndef _WIN32
            // Opening a fifo normally waits until something opens its other end. Code that simply
            // opened the path would hang here and never get to the error box.
            QCOMPARE(::mkfifo(QFile::encodeName(databasePath()).constData(), 0666), 0);
#endif
        }
        BoxRecorder boxes(true);
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        // A mark to show that the table was left alone. The form is not started up, so the click
        // below is the only thing that touches the file.
        form.studentTable().SetCell(0, 1, "kept");
        (save ? form.Button1 : form.Button2)->click();
        // Cleared away before the checks, because a failing check returns at once and would leave
        // these in the way of later tests. For the kinds that made no directory or second name,
        // the calls simply fail.
        QDir().rmdir(databasePath());
        QFile::remove(otherName);

        QVERIFY(!boxes.boxes.isEmpty());
        // The last box is the one that counts: a save first records its confirmation, then the
        // error, while a load records the error alone.
        QCOMPARE(boxes.boxes.last().kind, MessageBoxes::Kind::Error);
        QCOMPARE(boxes.boxes.last().text, text);
        QCOMPARE(form.studentTable().GetCell(0, 1), std::string("kept"));
    }

    // A load of a file too large for memory ends as a failed allocation.
    void aFailedAllocationIsShownInWords() {
        BoxRecorder boxes;
        // ErrorHandling::run() calls what it is given and turns an exception that escapes into a
        // message box, so no form or huge file is needed.
        marks::gui::ErrorHandling::run([] { throw std::bad_alloc(); });
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Error);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("Out of memory."));
    }

    // The new file is in place: a warning in plain words, not the error box.
    void aSaveWhoseFolderSyncFailedIsAWarningNotAnError() {
        BoxRecorder boxes;
        // The number given to the exception does not appear in the expected text.
        marks::gui::ErrorHandling::run([] { throw marks::ESavedUnconfirmed(1117); });
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Warning);
        QCOMPARE(boxes.boxes[0].caption, QApplication::applicationName());
        QCOMPARE(boxes.boxes[0].text,
                 QStringLiteral("База сохранена, но система не подтвердила её запись на диск. "
                                "Если сейчас отключится питание, может вернуться прежняя база."));
    }

    void typingReachesTheCellAtOnce() {
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        startUp(form);
        form.Sg->setFocus();
        form.Sg->setCurrentIndex(form.Sg->model()->index(0, 1));
        // The grid has the focus, not an editor; the first key opens the in-place editor, which is
        // then found by its object name.
        typeText(form.Sg, QStringLiteral("Ёжиков"));
        auto* editor = form.Sg->findChild<QLineEdit*>(QStringLiteral("InplaceEdit"));
        QVERIFY(editor != nullptr && editor->isVisible());
        // No Enter pressed: the cell already holds the text.
        QCOMPARE(form.studentTable().GetCell(1, 1), std::string("\xA8\xE6\xE8\xEA\xEE\xE2"));

        // A character the file cannot hold is refused, nothing is replaced.
        typeText(editor, QStringLiteral("中"));
        // U+00FF would fit in one byte but is not a Windows-1251 character; there the byte 0xFF is
        // the Cyrillic я. Cutting the code point down to a byte would quietly store the wrong
        // letter.
        typeText(editor, QStringLiteral("ÿ"));
        QCOMPARE(editor->text(), QStringLiteral("Ёжиков"));
        QCOMPARE(form.studentTable().GetCell(1, 1), std::string("\xA8\xE6\xE8\xEA\xEE\xE2"));

        // Typing in the middle keeps the cursor where it is.
        editor->setCursorPosition(1);
        // The cursor stands after the first letter, so the new one goes second and the cursor
        // moves from 1 to 2. Setting the editor's whole text again after a key would throw the
        // cursor to the end.
        QTest::keyClicks(editor, QStringLiteral("a"));
        QCOMPARE(editor->text(), QStringLiteral("Ёaжиков"));
        QCOMPARE(editor->cursorPosition(), 2);
    }

    void loadReplacesTheStoredColumnsAndEmptiesTheAverages() {
        writeDatabase(databaseWith({"A", "B", "1", "2", "3", "4", "5", "6"}));
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        form.studentTable().SetCell(8, 2, "avg");
        // Row 5 is empty in the file, and an empty line overwrites as well: this edit must be gone
        // after the load, not merged with it.
        form.studentTable().SetCell(3, 5, "edit");
        form.Button2->click();
        QCOMPARE(form.studentTable().GetCell(7, 1), std::string("6"));
        QCOMPARE(form.studentTable().GetCell(3, 5), std::string());
        QCOMPARE(form.studentTable().GetCell(8, 2), std::string());
        // Loading drops the edits in the table without asking first.
        QVERIFY(boxes.boxes.isEmpty());
    }

    void exitAndCloseEndTheLoopWithCodeZeroAndSaveNothing_data() {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Выход") << true;
        QTest::newRow("close box") << false;
    }

    void exitAndCloseEndTheLoopWithCodeZeroAndSaveNothing() {
        QFETCH(bool, byButton);
        writeDatabase(databaseWith({"kept"}));
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        startUp(form);
        form.studentTable().SetCell(0, 1, "edited");
        // Queued so that the click or close comes once exec() is running; before that there would
        // be no loop to end.
        QTimer::singleShot(0, &form, [&] {
            if (byButton) {
                form.Button4->click();
            } else {
                form.close();
            }
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(boxes.boxes.isEmpty());
        // The edited cell must not have reached the file, and no box may have offered to save it.
        QCOMPARE(readDatabase(), databaseWith({"kept"}));
    }

    void theGridHasTheFocusAndTypingEditsItsFirstCell() {
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        startUp(form);
        QCOMPARE(QApplication::focusWidget(), form.Sg);
        QCOMPARE(form.Sg->currentIndex(), form.Sg->model()->index(0, 0));
        // Straight after start, with nothing clicked: the key edits row 1, column 0.
        typeText(form.Sg, QStringLiteral("Ю"));
        QCOMPARE(form.studentTable().GetCell(0, 1), std::string("\xDE"));
    }

    // Tab goes round the layout's tab order, Shift+Tab back, with no other stop.
    void tabGoesRoundTheControlsInTabOrder() {
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        startUp(form);
        const QList<QWidget*> order{form.Sg,      form.Button1, form.Button2,
                                    form.Button3, form.Button4, form.Button5};
        // The remainder closes the circle: steps 1 to 5 reach the five buttons and step 6 gives
        // order[0], the grid again. A table view by default uses Tab to move between its cells, so
        // the first step also shows that this grid lets it go.
        for (qsizetype step = 1; step <= order.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[step % order.size()]);
        }
        // Starts from the grid, so the first step back lands on Button5, order[5], and the last on
        // the grid.
        for (qsizetype step = order.size() - 1; step >= 0; --step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), order[step]);
        }
    }

    void clicksOnTheBackgroundLeaveTheFocus() {
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        startUp(form);
        // The right edge by the window's own width: a frame of Windows 7 takes
        // a few of the 800 pixels that Windows 10's invisible border leaves.
        for (const QPoint at : {QPoint(400, 440), QPoint(5, 5), QPoint(form.width() - 5, 300)}) {
            QWidget* under = form.childAt(at);
            QVERIFY(under != nullptr);
            // The click goes to the widget that really lies under the point, with the position
            // turned into that widget's own coordinates.
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&form, at));
            QCOMPARE(QApplication::focusWidget(), form.Sg);
        }
    }

    void enterAndSpacePressAFocusedButtonOnly_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        // A real keypad Enter arrives as a key code of its own together with the keypad modifier,
        // so both are given.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }

    void enterAndSpacePressAFocusedButtonOnly() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        startUp(form);
        QSignalSpy pressed(form.Button3, &QPushButton::clicked);
        // On the grid the key presses no button: none is the default.
        form.Sg->setFocus();
        QTest::keyClick(form.Sg, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(pressed.count(), 0);
        form.Button3->setFocus();
        QTest::keyClick(form.Button3, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(pressed.count(), 1);
    }

    // Whatever the cell holds and however long it is, opening its editor
    // and typing at either end changes nothing else.
    void editingKeepsEveryByteNotTouched_data() {
        QTest::addColumn<QByteArray>("cell");
        QByteArray everyByte;
        // Takes in the zero byte, both line break characters and 0x1A, which cannot be typed into
        // a cell but may already be in one.
        for (int byte = 0; byte < 256; ++byte) {
            everyByte += char(byte);
        }
        QByteArray longCell;
        for (int at = 0; longCell.size() < 100000; ++at) {
            // Runs through 0x20 to 0xFF, 224 values, and starts over, so this long cell has no
            // control characters below 0x20.
            longCell += char(0x20 + at % 0xE0);
        }
        QTest::newRow("every byte 0x00-0xFF") << everyByte;
        QTest::newRow("0x98, undefined in Windows-1251") << QByteArray("\x98");
        // 32767 is the default length limit of a QLineEdit. The cell fills it exactly, so the
        // letter typed in the test would be refused if the limit had not been raised.
        QTest::newRow("past the editor's usual 32767") << QByteArray(32767, '\xE0');
        QTest::newRow("100,000 characters of every byte") << longCell;
    }

    void editingKeepsEveryByteNotTouched() {
        QFETCH(QByteArray, cell);
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        startUp(form);
        boxes.boxes.clear();  // no database here
        // Built with its length, because a cell may hold a zero byte, at which a plain C string
        // would end.
        const std::string original(cell.constData(), static_cast<std::size_t>(cell.size()));
        form.studentTable().SetCell(1, 3, original);
        QCoreApplication::processEvents();
        form.Sg->setCurrentIndex(form.Sg->model()->index(2, 1));
        QTest::keyClick(form.Sg, Qt::Key_F2);
        auto* editor = form.Sg->findChild<QLineEdit*>(QStringLiteral("InplaceEdit"));
        QVERIFY(editor != nullptr && editor->isVisible());
        // Opening the editor must not write back a changed copy of the cell, even before a key is
        // typed.
        QCOMPARE(form.studentTable().GetCell(1, 3), original);
        QTest::keyClick(editor, Qt::Key_End);
        typeText(editor, QStringLiteral("ж"));
        QCOMPARE(form.studentTable().GetCell(1, 3), original + "\xE6");
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClicks(editor, QStringLiteral("1"));
        QCOMPARE(form.studentTable().GetCell(1, 3), "1" + original + "\xE6");
        // The cursor stands just after the typed "1", so Backspace takes that; End and Backspace
        // then take the letter added at the other end, which leaves the original bytes.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QCOMPARE(form.studentTable().GetCell(1, 3), original);
        // A new line break is still refused, as if pasted; the ones already there stay.
        for (const QString& lineBreak :
             {QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\x1A")}) {
            // insert() goes past the key handling, the way a paste does, so the refusal has to lie
            // in the editor's check of its text.
            editor->insert(lineBreak);
            QCOMPARE(form.studentTable().GetCell(1, 3), original);
        }
        QVERIFY(boxes.boxes.isEmpty());
    }

    // A long cell shows its beginning, cut at the cell's edge.
    void longCellsShowTheirBeginning_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("20,000") << 20000;
        QTest::newRow("100,000") << 100000;
        QTest::newRow("1,000,000") << 1000000;
    }

    void longCellsShowTheirBeginning() {
        QFETCH(int, length);
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        startUp(form);
        std::string text;
        // Each round adds seven bytes, so the text can run a little past the length: 20,000
        // becomes 2858 * 7 = 20,006.
        while (text.size() < static_cast<std::size_t>(length)) {
            text += "\xC6\xE8\xEB \xE1\xFB ";
        }
        form.studentTable().SetCell(1, 1, text);
        QCoreApplication::processEvents();
        const QRect cell = form.Sg->visualRect(form.Sg->model()->index(0, 1));
        const QImage shot = form.Sg->viewport()->grab(cell).toImage();
        // Ink from the left edge on: the first letters are there.
        int darkColumns = 0;
        // Counts columns of pixels, not pixels: the break leaves a column at its first dark one.
        // Text that was centred, shown from its end or not drawn at all would leave few or none
        // dark in the first 40.
        for (int x = 0; x < 40; ++x) {
            for (int y = 0; y < shot.height(); ++y) {
                if (qGray(shot.pixel(x, y)) < 96) {
                    ++darkColumns;
                    break;
                }
            }
        }
        QVERIFY2(darkColumns > 10, qPrintable(QString::number(darkColumns)));
    }

    // Run alone in a copy of this program, which it deletes (see below).
    void saveWithTheProgramFileGone() {
        // The guard keeps an ordinary run from deleting the test program itself; only the child
        // process started by the next test sets this variable.
        if (!qEnvironmentVariableIsSet("MARKS_TEST_DELETE_PROGRAM_FILE")) {
            QSKIP("run by pathIsBuiltAfterTheQuestion");
        }
        QVERIFY(QFile::remove(QCoreApplication::applicationFilePath()));
        BoxRecorder boxes(false);
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        form.Button1->click();
        // With the answer no there is just the question and no error, which shows that the path
        // had not been built yet. The boxes add up over both clicks, so the second brings the
        // count to 3.
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Confirm);
        boxes.answer(true);
        form.Button1->click();
        QCOMPARE(boxes.boxes.size(), 3);
        QCOMPARE(boxes.boxes[1].kind, MessageBoxes::Kind::Confirm);
        QCOMPARE(boxes.boxes[2].kind, MessageBoxes::Kind::Error);
        QCOMPARE(boxes.boxes[2].text, QStringLiteral("File not found."));
    }

    // The question comes first; a path that cannot be built fails after Yes.
    void pathIsBuiltAfterTheQuestion() {
#ifdef _WIN32
        QSKIP("Windows keeps the file of a running program: it cannot be deleted");
#endif
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const QString copy = directory.filePath(QStringLiteral("form1_tests"));
        // The child deletes its own program file, so it gets a copy in a temporary directory,
        // which goes away with the directory object.
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MARKS_TEST_DELETE_PROGRAM_FILE"), QStringLiteral("1"));
        // The child draws to no real screen, so it needs no display and its window cannot take the
        // focus from this run.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(copy, {QStringLiteral("saveWithTheProgramFileGone")});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 output.constData());
        // A skipped test also ends with exit code 0, so the exit code alone does not show that the
        // test ran; the PASS line does.
        QVERIFY2(output.contains("PASS   : Form1Test::saveWithTheProgramFileGone()"),
                 output.constData());
    }

    void smallerWindowScrollsAndKeepsControls() {
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        startUp(form);
        form.resize(300, 200);
        QCoreApplication::processEvents();
        // The controls reach to 787 across and 502 down, far past 300 by 200. They must keep their
        // places and be reached by scrolling, not be squeezed.
        QCOMPARE(form.Sg->geometry(), QRect(15, 16, 771, 403));
        auto* area = form.findChild<QScrollArea*>();
        QVERIFY(area != nullptr);
        QVERIFY(area->horizontalScrollBar()->maximum() > 0);
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
    }

    // Grown back to where the controls fit, the window's next picture has
    // no scroll bars left over from the smaller size.
    void grownWindowDropsItsScrollBarsAtOnce() {
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        startUp(form);
        auto* area = form.findChild<QScrollArea*>();
        QVERIFY(area != nullptr);
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
        form.resize(300, 200);
        // Where the shrink's layout comes a turn of the event loop later
        // (under Wine as on Windows 7, on two cores), the bars are awaited:
        // only the growing back is held to the next picture.
        QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());
        form.resize(800, 600);
        // No events are processed between the resize and these checks: the bars must be gone by
        // the time resize() returns.
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
        // The viewport fills the whole client area, so no strip is still kept free for the bars.
        QCOMPARE(area->viewport()->size(), form.size());
    }
};

// The class with Q_OBJECT is declared in a source file, so its moc output is included below, where
// the class is already complete.
MARKS_GUI_TEST_MAIN(Form1Test)
#include "Form1Test.moc"
