// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "Application.h"
#include "BoxRecorder.h"
#include "Fonts.h"
#include "ScopedDecimalSeparator.h"
#include "TextInk.h"
#include "grid/StringGrid.h"
#include "platform/PlatformEnvironment.h"
#include "widgets/MarkerShape.h"
#include "widgets/PictureBox.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

// Run at the device pixel ratios 1, 1.25, 1.5, 2 and 3 (QT_SCALE_FACTOR).

using marks::gui::BoxRecorder;
using marks::gui::Fonts;
using marks::gui::TForm1;
using marks::gui::TForm2;
using marks::gui::TForm3;

using marks::gui::test::drawnText;
using marks::gui::test::inkCount;

namespace {

const char* const kKaltan = "\xCA\xE0\xEB\xF2\xE0\xED";

qreal ratio() {
    return qApp->devicePixelRatio();
}

// The map as the user sees it after the district window's button, at the
// screen's resolution.
QImage showMapAndGrab(TForm2& form2, TForm3& form3) {
    QImage shot;
    QTimer::singleShot(0, &form3, [&] {
        if (QTest::qWaitForWindowExposed(&form3)) {
            shot = form3.grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        form3.close();
    });
    form2.Button1->click();
    return shot;
}

// Rows and columns of a picture where there is ink: anything clearly darker
// than the window's background, edge pixels of smooth text included.
struct Ink {
    int top = -1;
    int bottom = -1;
    int widestGap = 0;  // blank columns between the first and the last inked one
};

Ink inkIn(const QImage& image, const QRect& area, int threshold) {
    Ink ink;
    int lastColumn = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool inked = false;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < threshold) {
                inked = true;
                ink.top = ink.top < 0 ? y : std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
        if (inked) {
            if (lastColumn >= 0) {
                ink.widestGap = std::max(ink.widestGap, x - lastColumn - 1);
            }
            lastColumn = x;
        }
    }
    return ink;
}

QRect physical(const QRect& logical) {
    const qreal r = ratio();
    return QRect(QPoint(int(std::ceil(logical.left() * r)), int(std::ceil(logical.top() * r))),
                 QPoint(int(std::floor((logical.right() + 1) * r)) - 1,
                        int(std::floor((logical.bottom() + 1) * r)) - 1));
}

}  // namespace

class ScreenDensityTest : public QObject {
    Q_OBJECT

  private slots:
    void theRatioIsTheOneAskedFor() {
        const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
        QCOMPARE(ratio(), asked.isEmpty() ? 1.0 : asked.toDouble());
    }

    // Positions and sizes stay those of the 96 dpi layout, in logical pixels.
    void layoutsStayInLogicalPixels() {
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form1(form2);
        QCOMPARE(form1.Sg->geometry(), QRect(15, 16, 771, 403));
        QCOMPARE(form1.Sg->columnWidth(1), 195 + 1);
        QCOMPARE(form1.Sg->rowHeight(0), 24 + 1);
        QCOMPARE(form1.Button3->geometry(), QRect(15, 462, 240, 40));
        QCOMPARE(form1.Button4->geometry(), QRect(700, 462, 87, 40));
        QCOMPARE(form2.size(), QSize(542, 396));
        QCOMPARE(form2.Sg2->geometry(), QRect(40, 14, 457, 278));
        QCOMPARE(form2.Button1->geometry(), QRect(394, 310, 103, 39));
        QCOMPARE(form3.karta->geometry(), QRect(0, 0, 768, 472));
        QCOMPARE(form3.Label6->pos(), QPoint(346, 201));
        QCOMPARE(form3.KrKal->geometry(), QRect(318, 211, 5, 5));
    }

    // The bitmap face only where its pixels are the screen's; otherwise a
    // scalable face that has the Cyrillic letters itself.
    void theFaceSuitsTheRatio() {
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form1(form2);
        QVERIFY(Fonts::haveMsSansSerif());
        const bool bitmap = ratio() == 1.0;
        for (const QWidget* control :
             {static_cast<const QWidget*>(form1.Button3), static_cast<const QWidget*>(form2.Sg2),
              static_cast<const QWidget*>(form3.Label1), static_cast<const QWidget*>(form3.kal)}) {
            const QFont font = control->font();
            const QFontInfo info(font);
            QCOMPARE(info.family() == Fonts::strikeFamily(info.pixelSize()), bitmap);
            const QRawFont raw = QRawFont::fromFont(font);
            for (const QChar letter : QStringLiteral("НовокузнецкМеждуреченскЁё-,0123456789")) {
                QVERIFY2(raw.supportsCharacter(letter), qPrintable(QString(letter)));
            }
        }
        // The captions' bold is a drawn one, darker than the regular face.
        QFont regular = form3.Label1->font();
        regular.setBold(false);
        const QString caption = form3.Label1->text();
        const QImage bold = drawnText(form3.Label1->font(), caption, ratio());
        const QImage light = drawnText(regular, caption, ratio());
        QVERIFY2(
            inkCount(bold) * 10 > inkCount(light) * 12,
            qPrintable(QStringLiteral("%1 against %2").arg(inkCount(bold)).arg(inkCount(light))));
    }

    // Button captions fit inside their buttons, labels round their text.
    void captionsAreNeverClipped() {
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form1(form2);
        for (const QPushButton* button : {form1.Button1, form1.Button2, form1.Button3,
                                          form1.Button4, form1.Button5, form2.Button1}) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect room =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const int needed = QFontMetrics(button->font()).horizontalAdvance(button->text());
            QVERIFY2(needed <= room.width(), qPrintable(QStringLiteral("%1: %2 in %3")
                                                            .arg(button->text())
                                                            .arg(needed)
                                                            .arg(room.width())));
        }
        form1.studentTable().SetHeadings();
        form2.districtTable().SetCell(0, 0, "\xC3\xEE\xF0\xEE\xE4");  // Город
        form2.districtTable().SetCell(1, 0,
                                      "\xD1\xF0\xE5\xE4\xED\xE8\xE9 \xE1\xE0\xEB\xEB "
                                      "\xEF\xEE \xF0\xE0\xE9\xEE\xED\xE0\xEC");
        QCoreApplication::processEvents();
        for (const marks::gui::StringGrid* grid : {form1.Sg, form2.Sg2}) {
            const QFontMetrics metrics(grid->horizontalHeader()->font());
            for (int column = 0; column < grid->model()->columnCount(); ++column) {
                const QString heading =
                    grid->model()->headerData(column, Qt::Horizontal).toString();
                QVERIFY(!heading.isEmpty());
                QVERIFY2(metrics.horizontalAdvance(heading) < grid->columnWidth(column) - 4,
                         qPrintable(heading));
            }
        }
        for (const QLabel* label : form3.findChildren<QLabel*>()) {
            const QRect ink = QFontMetrics(label->font()).boundingRect(label->text());
            QVERIFY2(ink.right() < label->width(), qPrintable(label->objectName()));
            QVERIFY2(QFontMetrics(label->font()).height() <= label->height(),
                     qPrintable(label->objectName()));
        }
    }

    // What the user sees at twice the density: letters twice as tall with no
    // gaps inside the words, a smooth picture, Калтан's circle on its town.
    void theMapAtTwiceTheDensity() {
        if (ratio() != 2.0) {
            QSKIP("for the ratio 2 only");
        }
        marks::ScopedDecimalSeparator comma(',');
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        form2.districtTable().SetCell(0, 1, kKaltan);
        form2.districtTable().SetCell(1, 1, "3,7");
        const QImage shot = showMapAndGrab(form2, form3);
        QCOMPARE(shot.size(), QSize(768 * 2, 472 * 2));

        const QString caption = form3.Label6->text();
        const Ink ours = inkIn(shot, physical(form3.Label6->geometry()), 224);
        // As at 96 pixels per inch.
        const QImage plain = drawnText(Fonts::msSansSerif(16, true, 1.0), caption, 1.0);
        const Ink original = inkIn(plain, plain.rect(), 224);
        const int originalHeight = original.bottom - original.top + 1;
        QVERIFY(originalHeight >= 10);
        // The 96 dpi look is the bitmap face's, which the program carries.
        QVERIFY(Fonts::haveMsSansSerif());
        QVERIFY2(ours.bottom - ours.top + 1 >= 2 * originalHeight,
                 qPrintable(QStringLiteral("%1 against %2")
                                .arg(ours.bottom - ours.top + 1)
                                .arg(originalHeight)));
        const Ink dark = inkIn(shot, physical(form3.Label6->geometry()), 128);
        const Ink plainDark = inkIn(plain, plain.rect(), 128);
        QVERIFY2(dark.widestGap <= 2 * plainDark.widestGap + 2,
                 qPrintable(QStringLiteral("a gap of %1").arg(dark.widestGap)));

        // Centred on the town's point: 37 pixels across about (318.5, 211.5),
        // so at twice the coordinates the fill is symmetric about 637, 423.
        const QColor fill(184, 1, 0);
        int left = -1;
        int right = -1;
        for (int x = 560; x < 720; ++x) {
            if (shot.pixelColor(x, 423) == fill) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
        int top = -1;
        int bottom = -1;
        for (int y = 360; y < 490; ++y) {
            if (shot.pixelColor(637, y) == fill) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        QCOMPARE(left + right + 1, 2 * 637);
        QCOMPARE(top + bottom + 1, 2 * 423);
        QVERIFY2(right - left + 1 >= 68, qPrintable(QString::number(right - left + 1)));

        // Smooth: in a stretch of bare map, many 2 x 2 blocks are not one colour.
        int blocks = 0;
        int mixed = 0;
        for (int y = 600; y < 800; y += 2) {
            for (int x = 100; x < 400; x += 2) {
                ++blocks;
                const QRgb corner = shot.pixel(x, y);
                mixed += shot.pixel(x + 1, y) != corner || shot.pixel(x, y + 1) != corner ||
                         shot.pixel(x + 1, y + 1) != corner;
            }
        }
        QVERIFY2(mixed * 10 > blocks,
                 qPrintable(QStringLiteral("%1 of %2").arg(mixed).arg(blocks)));
    }
};

int main(int argc, char* argv[]) {
    marks::gui::PlatformEnvironment::prepareBeforeApplication();
    marks::gui::Application application(argc, argv);
    ScreenDensityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ScreenDensityTest.moc"
