// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRawFont>
#include <QTest>

#include <cstdlib>

#include "Fonts.h"
#include "GuiTestMain.h"
#include "TextInk.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

using marks::gui::Fonts;
using marks::gui::TForm1;
using marks::gui::TForm2;
using marks::gui::TForm3;

using marks::gui::test::drawnText;
using marks::gui::test::inkCount;

namespace {

const QString kCaptions[] = {
    QStringLiteral("Новокузнецк-"), QStringLiteral("Междуреченск-"), QStringLiteral("Осиники-"),
    QStringLiteral("Прокопьевск-"), QStringLiteral("Киселевск-"),    QStringLiteral("Калтан-"),
    QStringLiteral("Малиновка-"),
};

bool dark(const QImage& image, int x, int y) {
    return x >= 0 && x < image.width() && qGray(image.pixel(x, y)) < 128;
}

}  // namespace

class FontsTest : public QObject {
    Q_OBJECT

  private slots:
    // The strikes travel inside the program: they are always there.
    void init() { QVERIFY(Fonts::haveMsSansSerif()); }

    void eachHeightGetsItsStrike_data() {
        QTest::addColumn<int>("characterHeight");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("strike");
        QTest::newRow("windows") << 11 << false << 13;
        QTest::newRow("map labels") << 16 << true << 20;
        QTest::newRow("middle strike") << 13 << false << 16;
        QTest::newRow("middle strike, bold") << 13 << true << 16;
        QTest::newRow("between strikes, nearest") << 15 << false << 20;
    }

    void eachHeightGetsItsStrike() {
        QFETCH(int, characterHeight);
        QFETCH(bool, bold);
        QFETCH(int, strike);
        const QFont font = Fonts::msSansSerif(characterHeight, bold);
        const QFontInfo info(font);
        QCOMPARE(info.family(), Fonts::strikeFamily(strike));
        QCOMPARE(info.pixelSize(), strike);
        QCOMPARE(info.bold(), bold);
        QCOMPARE(info.styleName(), bold ? QStringLiteral("Bold") : QStringLiteral("Medium"));
        const QRawFont raw = QRawFont::fromFont(font);
        QCOMPARE(raw.familyName(), Fonts::strikeFamily(strike));
        QCOMPARE(qRound(raw.pixelSize()), strike);
        const QFontMetrics metrics(font);
        QCOMPARE(metrics.height(), strike);
    }

    // The program carries the strikes; each file's ascent is the character
    // height that picks it, and the font database draws it at its size.
    void theCarriedStrikesAnswerTheirHeights_data() {
        QTest::addColumn<int>("characterHeight");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("strike");
        for (const bool bold : {false, true}) {
            QTest::addRow("13%s", bold ? " bold" : "") << 11 << bold << 13;
            QTest::addRow("16%s", bold ? " bold" : "") << 13 << bold << 16;
            QTest::addRow("20%s", bold ? " bold" : "") << 16 << bold << 20;
        }
    }

    void theCarriedStrikesAnswerTheirHeights() {
        QFETCH(int, characterHeight);
        QFETCH(bool, bold);
        QFETCH(int, strike);
        QFile file(QStringLiteral(":/fonts/ms_sans_serif_%1%2.ttf")
                       .arg(strike)
                       .arg(bold ? QStringLiteral("_bold") : QString()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QRawFont raw(file.readAll(), strike);
        QVERIFY(raw.isValid());
        QCOMPARE(raw.familyName(), Fonts::strikeFamily(strike));
        QCOMPARE(raw.styleName(), bold ? QStringLiteral("Bold") : QStringLiteral("Medium"));
        QCOMPARE(raw.weight(), bold ? 700 : 400);
        QCOMPARE(raw.ascent(), qreal(characterHeight));
        const QFont font = Fonts::msSansSerif(characterHeight, bold);
        QCOMPARE(QFontInfo(font).pixelSize(), strike);
        QCOMPARE(QFontMetrics(font).ascent(), characterHeight);
    }

    void theWindowsUseTheirStrikes() {
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form1(form2);
        for (const QWidget* window :
             {static_cast<QWidget*>(&form1), static_cast<QWidget*>(&form2)}) {
            const QFontInfo info(window->font());
            QCOMPARE(info.family(), Fonts::strikeFamily(13));
            QCOMPARE(info.pixelSize(), 13);
            QVERIFY(!info.bold());
        }
        for (const QLabel* label : {form3.Label1, form3.Label3, form3.nov, form3.mal}) {
            const QFontInfo info(label->font());
            QCOMPARE(info.family(), Fonts::strikeFamily(20));
            QCOMPARE(info.pixelSize(), 20);
            QVERIFY(info.bold());
        }
    }

    // Bold as bitmap fonts get it: each glyph overstruck one pixel to the
    // right and advanced one pixel further.
    void boldIsTheRegularStrikeOverstruck_data() {
        QTest::addColumn<int>("characterHeight");
        QTest::addColumn<QString>("glyph");
        for (const int height : {11, 16}) {
            for (const QString& glyph :
                 {QStringLiteral("Ж"), QStringLiteral("М"), QStringLiteral("к"),
                  QStringLiteral("-"), QStringLiteral("3")}) {
                QTest::addRow("%d %s", height, qPrintable(glyph)) << height << glyph;
            }
        }
    }

    void boldIsTheRegularStrikeOverstruck() {
        QFETCH(int, characterHeight);
        QFETCH(QString, glyph);
        const QFont regularFont = Fonts::msSansSerif(characterHeight, false);
        const QFont boldFont = Fonts::msSansSerif(characterHeight, true);
        QCOMPARE(QFontMetrics(boldFont).horizontalAdvance(glyph),
                 QFontMetrics(regularFont).horizontalAdvance(glyph) + 1);
        const QImage regular = drawnText(regularFont, glyph);
        const QImage bold = drawnText(boldFont, glyph);
        QCOMPARE(bold.size(), regular.size() + QSize(1, 0));
        for (int y = 0; y < bold.height(); ++y) {
            for (int x = 0; x < bold.width(); ++x) {
                QCOMPARE(dark(bold, x, y), dark(regular, x, y) || dark(regular, x - 1, y));
            }
        }
        QVERIFY(inkCount(bold) > inkCount(regular));
    }

    void boldCaptionsCarryMoreInk() {
        for (const QString& caption : kCaptions) {
            const int regular = inkCount(drawnText(Fonts::msSansSerif(16, false), caption));
            const int bold = inkCount(drawnText(Fonts::msSansSerif(16, true), caption));
            QVERIFY2(bold * 10 > regular * 14, qPrintable(caption));
        }
    }

    void cyrillicIsInTheFont_data() {
        QTest::addColumn<int>("characterHeight");
        QTest::addColumn<bool>("bold");
        QTest::newRow("windows") << 11 << false;
        QTest::newRow("map labels") << 16 << true;
    }

    void cyrillicIsInTheFont() {
        QFETCH(int, characterHeight);
        QFETCH(bool, bold);
        const QFont font = Fonts::msSansSerif(characterHeight, bold);
        const QFontMetrics metrics(font);
        const QRawFont raw = QRawFont::fromFont(font);
        QString text = QStringLiteral("0123456789,-");
        for (const QString& caption : kCaptions) {
            text += caption;
        }
        for (const QChar character : text) {
            QVERIFY2(metrics.inFont(character), qPrintable(QString(character)));
            QVERIFY2(raw.supportsCharacter(character), qPrintable(QString(character)));
        }
        // inFont also counts the fallback families; the raw font is the
        // strike alone, so it must know the Cyrillic itself.
        QVERIFY(!raw.supportsCharacter(QChar(0x4E2D)));
    }
};

MARKS_GUI_TEST_MAIN(FontsTest)
#include "FontsTest.moc"
