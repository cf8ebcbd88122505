// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QImage>
#include <QRawFont>
#include <QStringList>
#include <QTest>

#include <cstdint>
#include <functional>

#include "BitmapGlyph.h"
#include "FontDataError.h"
#include "GuiTestMain.h"
#include "SingleStrikeFonts.h"

using marks::gui::BitmapGlyph;
using marks::gui::FontDataError;
using marks::gui::SingleStrikeFonts;

Q_DECLARE_METATYPE(BitmapGlyph::Metrics)

namespace {

const QString kFontFile = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
const QString kSample = QStringLiteral("Междуреченск-Калтан-0123456789,ЖЩЯжщя");

// Rows of '#' (ink) and '.', packed as a bitmap strike stores them.
QByteArray packed(const QStringList& rows) {
    QByteArray bits;
    int count = 0;
    for (const QString& row : rows) {
        for (const QChar pixel : row) {
            if (count % 8 == 0) {
                bits.append('\0');
            }
            if (pixel == u'#') {
                bits[count / 8] = static_cast<char>(bits[count / 8] | (0x80 >> (count % 8)));
            }
            ++count;
        }
    }
    return bits;
}

QStringList rowsOf(const BitmapGlyph& glyph) {
    QStringList rows;
    for (int y = 0; y < glyph.metrics().height; ++y) {
        QString row;
        for (int x = 0; x < glyph.metrics().width; ++x) {
            row += glyph.pixel(x, y) ? u'#' : u'.';
        }
        rows << row;
    }
    return rows;
}

std::uint32_t readU32(const QByteArray& bytes, qsizetype offset) {
    std::uint32_t value = 0;
    for (qsizetype i = offset; i < offset + 4; ++i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[i]);
    }
    return value;
}

std::uint32_t sumOfWords(const QByteArray& bytes) {
    QByteArray padded = bytes;
    padded.append((4 - padded.size() % 4) % 4, '\0');
    std::uint32_t sum = 0;
    for (qsizetype offset = 0; offset < padded.size(); offset += 4) {
        sum += readU32(padded, offset);
    }
    return sum;
}

// Offset of a table in a font file, from its directory.
qsizetype tableOffset(const QByteArray& font, const char* tag) {
    const int count =
        (static_cast<std::uint8_t>(font[4]) << 8) | static_cast<std::uint8_t>(font[5]);
    for (int index = 0; index < count; ++index) {
        if (font.mid(12 + 16 * index, 4) == tag) {
            return readU32(font, 12 + 16 * index + 8);
        }
    }
    return -1;
}

void putU32(QByteArray& bytes, qsizetype offset, std::uint32_t value) {
    for (int i = 3; i >= 0; --i, value >>= 8) {
        bytes[offset + i] = static_cast<char>(value & 0xFF);
    }
}

QByteArray fontFile() {
    QFile file(kFontFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using Damage = std::function<void(QByteArray&)>;

}  // namespace

Q_DECLARE_METATYPE(Damage)

class SingleStrikeFontsTest : public QObject {
    Q_OBJECT

  private slots:
    void glyphsEmbolden_data() {
        QTest::addColumn<BitmapGlyph::Metrics>("metrics");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("bold");
        QTest::newRow("one pixel")
            << BitmapGlyph::Metrics{1, 1, 1, 7, 3} << QStringList{"#"} << QStringList{"##"};
        QTest::newRow("rows share bytes")
            << BitmapGlyph::Metrics{3, 3, 0, 3, 4} << QStringList{"#.#", ".#.", "#.."}
            << QStringList{"####", ".##.", "##.."};
        QTest::newRow("seven wide grows to a byte")
            << BitmapGlyph::Metrics{2, 7, 1, 9, 8} << QStringList{"#.....#", ".#.#.#."}
            << QStringList{"##....##", ".######."};
        QTest::newRow("eight wide grows past a byte")
            << BitmapGlyph::Metrics{2, 8, -1, 2, 9} << QStringList{"#......#", "########"}
            << QStringList{"##.....##", "#########"};
        QTest::newRow("blank image") << BitmapGlyph::Metrics{2, 2, 0, 0, 4}
                                     << QStringList{"..", ".."} << QStringList{"...", "..."};
        QTest::newRow("no image, a space")
            << BitmapGlyph::Metrics{0, 0, 0, 0, 5} << QStringList{} << QStringList{};
    }

    void glyphsEmbolden() {
        QFETCH(BitmapGlyph::Metrics, metrics);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, bold);
        const BitmapGlyph glyph = BitmapGlyph::fromPackedBits(metrics, packed(rows));
        QCOMPARE(rowsOf(glyph), rows);
        QCOMPARE(glyph.packedBits(), packed(rows));

        const BitmapGlyph emboldened = glyph.emboldened();
        BitmapGlyph::Metrics expected = metrics;
        expected.width = bold.isEmpty() ? 0 : static_cast<int>(bold.front().size());
        expected.advance = metrics.advance + 1;
        QCOMPARE(emboldened.metrics(), expected);
        QCOMPARE(rowsOf(emboldened), bold);
        QCOMPARE(emboldened.packedBits(), packed(bold));
    }

    void aShortImageIsRefused() {
        QVERIFY_THROWS_EXCEPTION(FontDataError, BitmapGlyph::fromPackedBits(
                                                    BitmapGlyph::Metrics{3, 3, 0, 3, 4}, "\xff"));
    }

    void splitsEveryStrikeIntoTwoWeights() {
        const QByteArray bytes = fontFile();
        if (bytes.isEmpty()) {
            QSKIP("MS Sans Serif is not installed (fonts-wine)");
        }
        const SingleStrikeFonts split(bytes);
        QList<std::tuple<int, int, bool>> faces;
        for (const SingleStrikeFonts::Face& face : split.faces()) {
            faces.append({face.pixelSize, face.ascent, face.bold});
        }
        const QList<std::tuple<int, int, bool>> expected{
            {13, 11, false}, {13, 11, true},  {16, 13, false},
            {16, 13, true},  {20, 16, false}, {20, 16, true},
        };
        QCOMPARE(faces, expected);
    }

    // A font file sums to the magic number, and each table to its record.
    void copiesAreSoundFontFiles() {
        const QByteArray bytes = fontFile();
        if (bytes.isEmpty()) {
            QSKIP("MS Sans Serif is not installed (fonts-wine)");
        }
        const SingleStrikeFonts split(bytes);
        for (const SingleStrikeFonts::Face& face : split.faces()) {
            const QByteArray& file = face.file;
            QCOMPARE(sumOfWords(file), 0xB1B0AFBAU);
            const int count =
                (static_cast<std::uint8_t>(file[4]) << 8) | static_cast<std::uint8_t>(file[5]);
            QByteArray previous;
            for (int index = 0; index < count; ++index) {
                const qsizetype record = 12 + 16 * index;
                const QByteArray tag = file.mid(record, 4);
                QVERIFY(previous < tag);
                previous = tag;
                QByteArray table = file.mid(readU32(file, record + 8), readU32(file, record + 12));
                if (tag == "head") {
                    putU32(table, 8, 0);
                }
                QCOMPARE(sumOfWords(table), readU32(file, record + 4));
            }
            QVERIFY(tableOffset(file, "EBSC") < 0);
        }
    }

    // Read straight from the file, FreeType picks the nearest strike: the
    // regular copies must draw every glyph exactly as it does.
    void regularCopiesDrawLikeTheFile() {
        const QByteArray bytes = fontFile();
        if (bytes.isEmpty()) {
            QSKIP("MS Sans Serif is not installed (fonts-wine)");
        }
        const SingleStrikeFonts split(bytes);
        for (const SingleStrikeFonts::Face& face : split.faces()) {
            if (face.bold) {
                continue;
            }
            const QRawFont original(bytes, face.pixelSize);
            const QRawFont copy(face.file, face.pixelSize);
            QVERIFY(original.isValid() && copy.isValid());
            QCOMPARE(copy.familyName(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(copy.ascent(), original.ascent());
            QCOMPARE(copy.descent(), original.descent());
            const QList<quint32> glyphs = original.glyphIndexesForString(kSample);
            QCOMPARE(copy.glyphIndexesForString(kSample), glyphs);
            QCOMPARE(copy.advancesForGlyphIndexes(glyphs),
                     original.advancesForGlyphIndexes(glyphs));
            for (const quint32 glyph : glyphs) {
                QCOMPARE(copy.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing),
                         original.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing));
            }
        }
    }

    void malformedFilesAreRefused_data() {
        QTest::addColumn<Damage>("damage");
        const auto inEblc = [](qsizetype offset, std::uint32_t value) {
            return Damage(
                [=](QByteArray& font) { putU32(font, tableOffset(font, "EBLC") + offset, value); });
        };
        QTest::newRow("empty") << Damage([](QByteArray& font) { font.clear(); });
        QTest::newRow("header only") << Damage([](QByteArray& font) { font.truncate(12); });
        QTest::newRow("not TrueType") << Damage([](QByteArray& font) { font[0] = 'O'; });
        QTest::newRow("cut in the tables") << Damage([](QByteArray& font) { font.chop(100); });
        QTest::newRow("no EBLC") << Damage(
            [](QByteArray& font) { font.replace(font.indexOf("EBLC"), 4, "XBLC"); });
        QTest::newRow("too many strikes") << inEblc(4, 1000);
        QTest::newRow("strike index past the table") << inEblc(8, 0x10000000);
        QTest::newRow("subtables past the table") << inEblc(16, 0x00FFFFFF);
        QTest::newRow("eight-bit strike")
            << Damage([](QByteArray& font) { font[tableOffset(font, "EBLC") + 8 + 46] = 8; });
        QTest::newRow("images past EBDT") << Damage([](QByteArray& font) {
            // The first subtable of the first strike: its image data offset.
            const qsizetype eblc = tableOffset(font, "EBLC");
            const qsizetype array = eblc + readU32(font, eblc + 8);
            putU32(font, array + readU32(font, array + 4) + 4, 0x7FFFFFFF);
        });
        QTest::newRow("unknown index format") << Damage([](QByteArray& font) {
            const qsizetype eblc = tableOffset(font, "EBLC");
            const qsizetype array = eblc + readU32(font, eblc + 8);
            font[array + readU32(font, array + 4) + 1] = 4;
        });
    }

    void malformedFilesAreRefused() {
        QFETCH(Damage, damage);
        QByteArray bytes = fontFile();
        if (bytes.isEmpty()) {
            QSKIP("MS Sans Serif is not installed (fonts-wine)");
        }
        const SingleStrikeFonts sound(bytes);
        QVERIFY(!sound.faces().empty());
        damage(bytes);
        QVERIFY_THROWS_EXCEPTION(FontDataError, SingleStrikeFonts{bytes});
    }
};

MARKS_GUI_TEST_MAIN(SingleStrikeFontsTest)
#include "SingleStrikeFontsTest.moc"
