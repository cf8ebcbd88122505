// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

#include "BoxRecorder.h"
#include "Fonts.h"
#include "GuiTestMain.h"
#include "ScopedDecimalSeparator.h"
#include "widgets/MarkerShape.h"
#include "widgets/PictureBox.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

using marks::gui::BoxRecorder;
using marks::gui::MarkerShape;
using marks::gui::MessageBoxes;
using marks::gui::TForm1;
using marks::gui::TForm2;
using marks::gui::TForm3;

namespace {

const char* const kKaltan = "\xCA\xE0\xEB\xF2\xE0\xED";
const char* const kMezhdurechensk = "\xCC\xE5\xE6\xE4\xF3\xF0\xE5\xF7\xE5\xED\xF1\xEA";

const QColor kKaltanFill(184, 1, 0);

// Runs `inside` while the window is up, then closes it as the user would.
void whileUp(QWidget& window, std::function<void()> inside) {
    QTimer::singleShot(0, &window, [&window, inside = std::move(inside)] {
        const bool exposed = QTest::qWaitForWindowExposed(&window);
        if (exposed) {
            inside();
        }
        window.close();
        QVERIFY(exposed);
    });
}

// The map as the user sees it after the district window's button.
QImage showMapAndGrab(TForm2& form2, TForm3& form3) {
    QImage shot;
    whileUp(form3, [&] { shot = form3.grab().toImage().convertToFormat(QImage::Format_RGB32); });
    form2.Button1->click();
    return shot;
}

bool isGrey(QRgb pixel) {
    return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
}

}  // namespace

class Form3Test : public QObject {
    Q_OBJECT

  private slots:
    void controlsInCreationOrder() {
        TForm3 form3;
        QCOMPARE(form3.windowTitle(), QStringLiteral("Form3"));
        QStringList names;
        for (const QWidget* control : form3.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            names << control->objectName();
        }
        // Painting follows this order: the picture at the bottom, Label3 on top.
        QCOMPARE(names, (QStringList{"karta",  "Label1", "Label2", "Label4", "Label5", "Label6",
                                     "Label7", "nov",    "mej",    "osi",    "pro",    "kis",
                                     "kal",    "mal",    "KrNov",  "KrMej",  "KrOsi",  "KrPro",
                                     "KrKis",  "KrKal",  "KrMal",  "Label3"}));
        QCOMPARE(form3.karta->geometry(), QRect(0, 0, 768, 472));
        QCOMPARE(form3.Label1, form3.findChild<QLabel*>("Label1"));
        QCOMPARE(form3.kal, form3.findChild<QLabel*>("kal"));
        QCOMPARE(form3.KrKal, form3.findChild<MarkerShape*>("KrKal"));
    }

    void captionLabels_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<int>("valueLeft");
        // The layout's own figures: with the bitmap face they come out exactly.
        QTest::newRow("Label1") << "Label1"
                                << "nov"
                                << "Новокузнецк-" << QRect(321, 121, 115, 20) << 435;
        QTest::newRow("Label2") << "Label2"
                                << "mej"
                                << "Междуреченск-" << QRect(475, 146, 131, 20) << 605;
        QTest::newRow("Label3") << "Label3"
                                << "osi"
                                << "Осиники-" << QRect(353, 171, 78, 20) << 430;
        QTest::newRow("Label4") << "Label4"
                                << "pro"
                                << "Прокопьевск-" << QRect(259, 96, 117, 20) << 375;
        QTest::newRow("Label5") << "Label5"
                                << "kis"
                                << "Киселевск-" << QRect(245, 67, 96, 20) << 340;
        QTest::newRow("Label6") << "Label6"
                                << "kal"
                                << "Калтан-" << QRect(346, 201, 69, 20) << 414;
        QTest::newRow("Label7") << "Label7"
                                << "mal"
                                << "Малиновка-" << QRect(337, 238, 101, 20) << 437;
    }

    void captionLabels() {
        QFETCH(QString, label);
        QFETCH(QString, value);
        QFETCH(QString, text);
        QFETCH(QRect, bounds);
        QFETCH(int, valueLeft);
        TForm3 form3;
        const QLabel* caption = form3.findChild<QLabel*>(label);
        const QLabel* number = form3.findChild<QLabel*>(value);
        QVERIFY(caption != nullptr && number != nullptr);
        QCOMPARE(caption->text(), text);
        QCOMPARE(caption->pos(), bounds.topLeft());
        QCOMPARE(number->text(), QStringLiteral("0"));
        // The value follows the caption's closing dash.
        QCOMPARE(number->pos(), QPoint(caption->geometry().right(), bounds.top()));
        for (const QLabel* each : {caption, number}) {
            QVERIFY(each->font().bold());
            QVERIFY(each->autoFillBackground());
        }
        QCOMPARE(number->palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(marks::gui::Fonts::haveMsSansSerif());
        // Characters 16 pixels high: the 20 pixel strike, and the text
        // extent counts the bold face's overhang pixel.
        QCOMPARE(QFontInfo(caption->font()).family(), marks::gui::Fonts::strikeFamily(20));
        QCOMPARE(QFontInfo(caption->font()).pixelSize(), 20);
        QCOMPARE(QFontMetrics(caption->font()).ascent(), 16);
        QCOMPARE(caption->geometry(), bounds);
        QCOMPARE(number->geometry(), QRect(valueLeft, bounds.top(), 11, 20));
    }

    void firstShowingHasWhiteMarkersOnTheLayout() {
        TForm3 form3;
        TForm2 form2(form3);
        const QImage shot = showMapAndGrab(form2, form3);
        QCOMPARE(shot.size(), QSize(768, 472));
        const QList<QPoint> corners{{294, 131}, {447, 156}, {325, 181}, {232, 106},
                                    {218, 77},  {318, 211}, {309, 248}};
        const QList<MarkerShape*> markers{form3.KrNov, form3.KrMej, form3.KrOsi, form3.KrPro,
                                          form3.KrKis, form3.KrKal, form3.KrMal};
        for (qsizetype town = 0; town < corners.size(); ++town) {
            const QPoint corner = corners[town];
            QCOMPARE(shot.pixelColor(corner + QPoint(2, 2)), QColor(Qt::white));
            QCOMPARE(shot.pixelColor(corner + QPoint(0, 2)), QColor(Qt::black));
            QCOMPARE(shot.pixelColor(corner + QPoint(4, 2)), QColor(Qt::black));
            QCOMPARE(shot.pixelColor(corner + QPoint(2, 0)), QColor(Qt::black));
            QCOMPARE(shot.pixelColor(corner + QPoint(2, 4)), QColor(Qt::black));
            // After closing, every marker rests (Новокузнецк one pixel lower).
            QCOMPARE(markers[town]->geometry(),
                     QRect(corner + QPoint(0, town == 0 ? 1 : 0), QSize(5, 5)));
        }
    }

    // The road of a typical use: marks, district averages, the map.
    void typicalUseShowsKaltanAtThreeSeven() {
        marks::ScopedDecimalSeparator comma(',');
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        marks::StudentTable& table = form.studentTable();
        table.SetCell(0, 1, kKaltan);
        table.SetCell(8, 1, "4,33");
        table.SetCell(0, 2, kKaltan);
        table.SetCell(8, 2, "3,2");

        QImage shot;
        QString kaltanValue;
        QRect kaltanMarker;
        whileUp(form2, [&] {
            shot = showMapAndGrab(form2, form3);
            kaltanValue = form3.kal->text();
        });
        form.Button5->click();
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(!shot.isNull());
        kaltanMarker = QRect(300, 193, 37, 37);

        QCOMPARE(kaltanValue, QStringLiteral("3,7"));
        // Across the centre row and column: outline, 35 pixels of fill, outline.
        const int centreX = kaltanMarker.left() + 18;
        const int centreY = kaltanMarker.top() + 18;
        QCOMPARE(centreX, 318);
        QCOMPARE(centreY, 211);
        for (int offset = -18; offset <= 18; ++offset) {
            const QColor expected = std::abs(offset) == 18 ? QColor(Qt::black) : kKaltanFill;
            QCOMPARE(shot.pixelColor(centreX + offset, centreY), expected);
            QCOMPARE(shot.pixelColor(centreX, centreY + offset), expected);
        }
        // Just outside the circle lies the map.
        for (const QPoint outside : {QPoint(299, 211), QPoint(337, 211), QPoint(318, 192),
                                     QPoint(318, 230), QPoint(301, 194), QPoint(335, 228)}) {
            const QColor colour = shot.pixelColor(outside);
            QVERIFY2(colour != QColor(Qt::black) && colour != kKaltanFill,
                     qPrintable(QStringLiteral("%1,%2").arg(outside.x()).arg(outside.y())));
        }
        // The fill is solid: every pixel well inside is exactly the colour.
        for (int y = centreY - 12; y <= centreY + 12; ++y) {
            for (int x = centreX - 12; x <= centreX + 12; ++x) {
                QCOMPARE(shot.pixelColor(x, y), kKaltanFill);
            }
        }
        // Closing put the circle back on its rest corner, as it was.
        QCOMPARE(form3.KrKal->geometry(), QRect(318, 211, 37, 37));
        QCOMPARE(form3.KrKal->fill(), kKaltanFill);
    }

    void emptyAndNegativeMarkersDrawNothing_data() {
        QTest::addColumn<QString>("average");
        QTest::newRow("size 0") << "0,05";
        QTest::newRow("negative size") << "-1";
    }

    void emptyAndNegativeMarkersDrawNothing() {
        QFETCH(QString, average);
        marks::ScopedDecimalSeparator comma(',');
        TForm3 form3;
        TForm2 form2(form3);
        form2.districtTable().SetCell(0, 1, kKaltan);
        form2.districtTable().SetCell(1, 1, average.toStdString());
        const QImage shot = showMapAndGrab(form2, form3);
        QCOMPARE(form3.kal->text(), average);
        const QImage& map = form3.karta->picture();
        for (int y = 200; y < 230; ++y) {
            for (int x = 305; x < 340; ++x) {
                QCOMPARE(shot.pixel(x, y), map.pixel(x, y));
            }
        }
    }

    void labelsAreOpaqueAndValuesGrowToTheRight() {
        marks::ScopedDecimalSeparator comma(',');
        TForm3 form3;
        TForm2 form2(form3);
        form2.districtTable().SetCell(0, 1, kMezhdurechensk);
        form2.districtTable().SetCell(1, 1, "3,700000000000000000000000000000000000000");
        const int left = form3.mej->x();
        const int narrow = form3.mej->width();
        const QImage shot = showMapAndGrab(form2, form3);
        QCOMPARE(form3.mej->x(), left);
        QVERIFY(form3.mej->width() > 10 * narrow);
        // The wide value reaches past the picture, and the window grows to hold it.
        QCOMPARE(shot.width(), form3.mej->geometry().right() + 1);
        QCOMPARE(shot.height(), 472);
        // Boxes in the window colour with grey text: no pink of the map inside.
        for (const QLabel* label :
             {form3.Label1, form3.Label2, form3.Label3, form3.mej, form3.kal}) {
            const QRect box = label->geometry();
            int background = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    QVERIFY2(isGrey(shot.pixel(x, y)), qPrintable(label->objectName()));
                    background += shot.pixelColor(x, y) == form3.palette().color(QPalette::Window);
                }
            }
            QVERIFY(background > box.width() * box.height() / 2);
        }
    }

    void centredOnceThenWhereTheUserLeftIt() {
        TForm3 form3;
        TForm2 form2(form3);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QPoint first;
        QSize outer;
        QVERIFY(screen.width() > 768 && screen.height() > 472);
        whileUp(form3, [&] {
            first = form3.frameGeometry().topLeft();
            outer = form3.frameGeometry().size();
            form3.move(17, 23);
        });
        form2.Button1->click();
        // The frame is not known before the first showing, so the centring
        // may be off by up to half of it.
        const QPoint centred(std::max(0, (screen.width() - outer.width()) / 2),
                             std::max(0, (screen.height() - outer.height()) / 2));
        const QSize frame = outer - form3.size();
        QVERIFY(std::abs(first.x() - centred.x()) <= frame.width() / 2 + 1);
        QVERIFY(std::abs(first.y() - centred.y()) <= frame.height() / 2 + 1);

        QPoint second;
        whileUp(form3, [&] { second = form3.pos(); });
        form2.Button1->click();
        QCOMPARE(second, QPoint(17, 23));
    }

    void aBadAverageShowsTheErrorAndNoMap() {
        marks::ScopedDecimalSeparator comma(',');
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        form2.districtTable().SetCell(0, 1, kKaltan);
        form2.districtTable().SetCell(1, 1, "abc");
        bool shown = false;
        QTimer::singleShot(0, &form3, [&] {
            shown = form3.isVisible();
            form3.close();
        });
        form2.Button1->click();
        QCoreApplication::processEvents();
        QVERIFY(!shown);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Error);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("'abc' is not a valid floating point value."));
        QCOMPARE(form3.mapState().town(5).valueText, std::string("abc"));
    }
};

MARKS_GUI_TEST_MAIN(Form3Test)
#include "Form3Test.moc"
