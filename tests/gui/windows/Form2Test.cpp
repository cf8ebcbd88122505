// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

#include "BoxRecorder.h"
#include "GuiTestMain.h"
#include "GuiTestSupport.h"
#include "ScopedDecimalSeparator.h"
#include "grid/StringGrid.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

using marks::ScopedDecimalSeparator;
using marks::gui::BoxRecorder;
using marks::gui::MessageBoxes;
using marks::gui::TForm1;
using marks::gui::TForm2;
using marks::gui::TForm3;
using marks::gui::test::showAndActivate;
using marks::gui::test::typeText;

namespace {

// Runs `inside` while the district window is up, then closes it as the user would.
void whileDistrictWindowIsUp(TForm2& form2, std::function<void()> inside) {
    QTimer::singleShot(0, &form2, [&form2, inside = std::move(inside)] {
        QVERIFY(QTest::qWaitForWindowExposed(&form2));
        inside();
        form2.close();
    });
}

// Two districts: Калтан (4,33 and 3,2) and Осиники (5 and 4,83).
void fillWorkedExample(TForm1& form) {
    marks::StudentTable& table = form.studentTable();
    const char* kaltan = "\xCA\xE0\xEB\xF2\xE0\xED";
    const char* osiniki = "\xCE\xF1\xE8\xED\xE8\xEA\xE8";
    table.SetCell(0, 1, kaltan);
    table.SetCell(8, 1, "4,33");
    table.SetCell(0, 2, kaltan);
    table.SetCell(8, 2, "3,2");
    table.SetCell(0, 4, osiniki);
    table.SetCell(8, 4, "5");
    table.SetCell(0, 5, osiniki);
    table.SetCell(8, 5, "4,83");
}

}  // namespace

class Form2Test : public QObject {
    Q_OBJECT

  private slots:
    void layoutFollowsTheDesign() {
        TForm3 form3;
        TForm2 form2(form3);
        QCOMPARE(form2.windowTitle(), QStringLiteral("Form2"));
        QCOMPARE(form2.size(), QSize(542, 396));
        QCOMPARE(form2.Sg2->geometry(), QRect(40, 14, 457, 278));
        // The cells' widths, each grid line on top.
        QCOMPARE(form2.Sg2->columnWidth(0), 222 + 1);
        QCOMPARE(form2.Sg2->columnWidth(1), 211 + 1);
        QCOMPARE(form2.Sg2->rowHeight(0), 24 + 1);
        QCOMPARE(form2.Sg2->model()->rowCount(), 100);
        QCOMPARE(form2.Button1->objectName(), QStringLiteral("Button1"));
        QCOMPARE(form2.Button1->text(), QStringLiteral("Показать карту."));
        QCOMPARE(form2.Button1->geometry(), QRect(394, 310, 103, 39));
        QVERIFY(!form2.Button1->autoDefault());
        QVERIFY(form2.Button1->sizeHint().width() <= 103 + 12);
    }

    void districtsAreRankedIntoTheWindow() {
        const ScopedDecimalSeparator comma(',');
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        fillWorkedExample(form);
        QStringList shown;
        whileDistrictWindowIsUp(form2, [&] {
            QAbstractItemModel* model = form2.Sg2->model();
            QCOMPARE(QApplication::activeModalWidget(), &form2);
            shown << model->headerData(0, Qt::Horizontal).toString()
                  << model->headerData(1, Qt::Horizontal).toString();
            for (int row = 0; row < 3; ++row) {
                shown << model->data(model->index(row, 0)).toString()
                      << model->data(model->index(row, 1)).toString();
            }
            QVERIFY(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
        });
        form.Button5->click();
        QCOMPARE(shown, (QStringList{"Город", "Средний балл по районам", "Осиники", "4,9", "Калтан",
                                     "3,7", "", ""}));
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(!form2.isVisible());
    }

    void guardShowsTheMessageAndNoWindow() {
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        bool opened = false;
        QTimer::singleShot(0, &form2, [&] {
            opened = form2.isVisible();
            form2.close();
        });
        form.Button5->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Message);
        QCOMPARE(boxes.boxes[0].caption, QCoreApplication::applicationName());
        QCOMPARE(boxes.boxes[0].text,
                 QStringLiteral("Сначала вы должны рассчитать средний балл каждого студента."));
        QCoreApplication::processEvents();
        QVERIFY(!opened);
    }

    void centredOnceThenWhereTheUserLeftIt() {
        const ScopedDecimalSeparator comma(',');
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        fillWorkedExample(form);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QPoint first;
        whileDistrictWindowIsUp(form2, [&] {
            first = form2.frameGeometry().topLeft();
            form2.move(17, 23);
            form2.Sg2->setCurrentIndex(form2.Sg2->model()->index(60, 1));
            form2.Sg2->scrollTo(form2.Sg2->currentIndex());
        });
        form.Button5->click();
        QCOMPARE(first, QPoint(std::max(0, (screen.width() - 542) / 2),
                               std::max(0, (screen.height() - 396) / 2)));

        QPoint second;
        QModelIndex current;
        int scrolled = 0;
        whileDistrictWindowIsUp(form2, [&] {
            second = form2.pos();
            current = form2.Sg2->currentIndex();
            scrolled = form2.Sg2->verticalScrollBar()->value();
        });
        form.Button5->click();
        QCOMPARE(second, QPoint(17, 23));
        QCOMPARE(current.row(), 60);
        QCOMPARE(current.column(), 1);
        QVERIFY(scrolled > 0);
    }

    void enterAndEscapeDoNotClose() {
        const ScopedDecimalSeparator comma(',');
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        fillWorkedExample(form);
        bool stillUp = false;
        QTimer::singleShot(0, &form2, [&] {
            QTest::keyClick(&form2, Qt::Key_Escape);
            QTest::keyClick(&form2, Qt::Key_Return);
            stillUp = form2.isVisible();
            form2.close();
        });
        form.Button5->click();
        QVERIFY(stillUp);
    }

    // The grid first, Tab to the button and round again; Enter on the
    // focused button shows the map, and the district window stays up.
    void focusTabAndEnterOnTheButton() {
        const ScopedDecimalSeparator comma(',');
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        fillWorkedExample(form);
        QList<QWidget*> focus;
        bool mapShown = false;
        bool stillUp = false;
        whileDistrictWindowIsUp(form2, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&form2));
            // A click on the bare window leaves the focus where it was.
            QTest::mouseClick(&form2, Qt::LeftButton, {}, QPoint(20, 330));
            focus << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            focus << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            focus << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTimer::singleShot(0, &form3, [&] {
                mapShown = form3.isVisible();
                form3.close();
            });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            stillUp = form2.isVisible();
        });
        form.Button5->click();
        QCOMPARE(focus, (QList<QWidget*>{form2.Sg2, form2.Button1, form2.Sg2}));
        QVERIFY(mapShown);
        QVERIFY(stillUp);
        QVERIFY(boxes.boxes.isEmpty());
    }

    void typedMarkIsUsedWithoutEnter() {
        const ScopedDecimalSeparator comma(',');
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        QVERIFY(showAndActivate(form));
        boxes.boxes.clear();  // the start-up load finds no file here
        form.Sg->setFocus();
        form.Sg->setCurrentIndex(form.Sg->model()->index(0, 2));
        typeText(form.Sg, QStringLiteral("5"));
        QVERIFY(form.Sg->findChild<QLineEdit*>(QStringLiteral("InplaceEdit"))->isVisible());
        QTest::mouseClick(form.Button3, Qt::LeftButton);
        QCOMPARE(form.studentTable().GetCell(8, 1), std::string("0,83"));
        QVERIFY(boxes.boxes.isEmpty());
    }

    void badMarkShowsTheErrorBoxAndTheProgramGoesOn() {
        const ScopedDecimalSeparator comma(',');
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        form.studentTable().SetCell(2, 1, "5");
        form.studentTable().SetCell(2, 2, "4.5");
        form.Button3->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Error);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("'4.5' is not a valid floating point value."));
        QCOMPARE(form.studentTable().GetCell(8, 1), std::string("0,83"));
        QCOMPARE(form.studentTable().GetCell(8, 2), std::string());
    }
};

MARKS_GUI_TEST_MAIN(Form2Test)
#include "Form2Test.moc"
