// SPDX-License-Identifier: GPL-3.0-or-later
#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QTest>

#include <cstdint>
#include <functional>
#include <string>

#include "BoxRecorder.h"
#include "ErrorHandling.h"
#include "GuiTestMain.h"
#include "platform/Exception.h"
#include "widgets/PictureBox.h"
#include "windows/MapPicture.h"
#include "windows/Unit3.h"

using marks::gui::BoxRecorder;
using marks::gui::ErrorHandling;
using marks::gui::MapPicture;
using marks::gui::TForm3;

namespace {

// What the program's earlier decoder, libjpeg driven by hand, made of the
// map: its size, and the SHA-256 of its pixels as RGB rows without padding.
constexpr QSize kMapSize(768, 472);
// Lowercase hex, since pixelsSha256() returns toHex() output and the two are compared byte for
// byte.
constexpr char kMapPixelsSha256[] =
    "4628a915965510f1dec9925eca0aaaf01c4edb6c65360b0bbdaaa33cb2aa1914";

// A resource that cannot be opened gives an empty array, not a failure, so a test that goes on to
// index into the file has to check for that first.
QByteArray mapFile() {
    QFile file(QStringLiteral(":/map.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Converting to RGB888 drops the fourth byte of RGB32 pixels. Rows are hashed one by one because
// QImage pads each scan line to a multiple of four bytes, and padding must not enter the digest.
QByteArray pixelsSha256(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int y = 0; y < rgb.height(); ++y) {
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(rgb.constScanLine(y)),
                                    qsizetype{rgb.width()} * 3));
    }
    return hash.result().toHex();
}

// The markers in front of the first scan: code, and where the payload starts.
struct Marker {
    // The byte after 0xFF, such as 0xC0 for a baseline frame or 0xDA for the start of a scan.
    std::uint8_t code;
    // An offset into the file, not a pointer, so it stays good for a copy of the same bytes.
    qsizetype payload;
    // Payload bytes only: the two bytes of the length field are already taken off.
    qsizetype length;
};

// Walks from segment to segment, starting behind the two-byte start marker. It ends after the
// first scan header, at a byte that is not 0xFF, or at a segment that does not fit in the file. An
// empty or very short file gives an empty list.
QList<Marker> headerMarkers(const QByteArray& file) {
    QList<Marker> markers;
    qsizetype at = 2;
    // QByteArray holds char, which may be signed. Without the cast 0xFF could read as -1 and never
    // equal 0xFF.
    const auto byte = [&file](qsizetype i) { return static_cast<std::uint8_t>(file[i]); };
    while (at + 4 <= file.size() && byte(at) == 0xFF) {
        const std::uint8_t code = byte(at + 1);
        // Big-endian, and the count includes its own two bytes: 0x00 0x10 is 16, which leaves a
        // payload of 14.
        const qsizetype length = qsizetype{byte(at + 2)} << 8 | byte(at + 3);
        // A length below 2 would make the payload length negative, and one past the end would let
        // callers index outside the file.
        if (length < 2 || at + 2 + length > file.size()) {
            break;
        }
        markers.append({code, at + 4, length - 2});
        // Coded picture data follows the scan header and has no length field, so the walk cannot
        // go on. The marker is appended before the break, which makes it the last in the list.
        if (code == 0xDA) {
            break;
        }
        // Two for the marker itself; the length already covers its own field and the payload.
        at += 2 + length;
    }
    return markers;
}

// The offset of the first byte of coded picture data. The list must not be empty, and its last
// marker must be the scan header, or the offset means something else.
qsizetype scanStart(const QByteArray& file) {
    const Marker scan = headerMarkers(file).constLast();
    return scan.payload + scan.length;
}

// The size in the frame header, whatever the scan that follows holds.
QByteArray withSize(QByteArray file, int width, int height) {
    // The list is built once, before the first write, and holds offsets, so changing the bytes
    // during the loop does not disturb it. A file without a 0xC0 frame comes back unchanged.
    for (const Marker& marker : headerMarkers(file)) {
        if (marker.code == 0xC0) {
            // Payload byte 0 is the sample precision; height comes before width, each high byte
            // first. A height of 4097 is 0x1001 and is stored as 0x10, 0x01.
            file[marker.payload + 1] = static_cast<char>(height >> 8);
            file[marker.payload + 2] = static_cast<char>(height);
            file[marker.payload + 3] = static_cast<char>(width >> 8);
            file[marker.payload + 4] = static_cast<char>(width);
        }
    }
    return file;
}

// A small baseline JPEG made by Qt's own writer.
QByteArray smallJpeg() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 150));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.write(image);
    return buffer.data();
}

// Turns the outcome into a string the tests can compare: the message of a marks::Exception, or
// "decoded" when nothing was thrown. Exceptions of other types pass through.
std::string decodingError(const QByteArray& file) {
    try {
        MapPicture::decode(file);
    } catch (const marks::Exception& error) {
        return error.message();
    }
    return "decoded";
}

using Damage = std::function<QByteArray(const QByteArray&)>;

}  // namespace

// Lets a test table carry the function in a QVariant. The macro must stand at global scope, so it
// comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Damage)

class MapPictureTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt's reader gives the very pixels the earlier decoder gave, and the
    // window shows them.
    void theWindowShowsTheSamePixelsAsBefore() {
        TForm3 form3;
        QVERIFY(!form3.karta->hasPicture());
        form3.prepareShowing();
        // A reference into the form's picture box, valid only while form3 lives.
        const QImage& picture = form3.karta->picture();
        QCOMPARE(picture.size(), kMapSize);
        // Checked on its own because pixelsSha256() converts first and would give the same digest
        // for another format with the same colours.
        QCOMPARE(picture.format(), QImage::Format_RGB32);
        QCOMPARE(pixelsSha256(picture), QByteArray(kMapPixelsSha256));
    }

    void theFileIsABaselineJfifOfThreeEightBitComponents() {
        const QByteArray file = mapFile();
        QVERIFY(file.startsWith("\xFF\xD8") && file.endsWith("\xFF\xD9"));
        const QList<Marker> markers = headerMarkers(file);
        QVERIFY(!markers.isEmpty());
        QCOMPARE(markers.front().code, 0xE0);
        // The explicit length keeps the closing zero byte, which the constructor would otherwise
        // take as the end of the string.
        QCOMPARE(file.mid(markers.front().payload, 5), QByteArray("JFIF\0", 5));
        int frames = 0;
        for (const Marker& marker : markers) {
            // Any start of frame other than baseline: extended, progressive,
            // lossless or arithmetic coded.
            QVERIFY2(marker.code < 0xC1 || marker.code > 0xCF || marker.code == 0xC4 ||
                         marker.code == 0xC8 || marker.code == 0xCC,
                     qPrintable(QString::number(marker.code, 16)));
            if (marker.code == 0xC0) {
                ++frames;
                const QByteArray sof = file.mid(marker.payload, marker.length);
                QCOMPARE(int(sof[0]), 8);  // bits per sample
                // The size bytes need the unsigned cast: 472 is 0x01D8, and 0xD8 as a signed char
                // would be negative.
                QCOMPARE(QSize(std::uint8_t(sof[3]) << 8 | std::uint8_t(sof[4]),
                               std::uint8_t(sof[1]) << 8 | std::uint8_t(sof[2])),
                         kMapSize);
                QCOMPARE(int(sof[5]), 3);  // components
            }
        }
        QCOMPARE(frames, 1);
        // Shows that the walk reached the scan instead of stopping at a bad segment, which is what
        // scanStart() relies on.
        QCOMPARE(markers.back().code, 0xDA);
    }

    void theMapIsLightPinkOnAverage() {
        const QImage picture = MapPicture::decode(mapFile());
        double red = 0;
        double green = 0;
        double blue = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                red += qRed(pixel);
                green += qGreen(pixel);
                blue += qBlue(pixel);
            }
        }
        const double count = double(picture.width()) * picture.height();
        // Pink: red strongest, then blue, green weakest; and a light sheet.
        QVERIFY(red / count > 200.0);
        // Sums are compared without dividing, so the margin is multiplied by the pixel count: red
        // must average more than 10 levels above blue.
        QVERIFY(red > blue + 10.0 * count);
        QVERIFY(blue > green + 5.0 * count);
    }

    // Each marker's centre (layout corner + 2) stands on the town's
    // settlement dot, a much deeper pink than the land around it.
    void aTownUnderEveryMarkerCentre_data() {
        QTest::addColumn<QPoint>("centre");
        QTest::newRow("Novokuznetsk") << QPoint(296, 133);
        QTest::newRow("Mezhdurechensk") << QPoint(449, 158);
        QTest::newRow("Osinniki") << QPoint(327, 183);
        QTest::newRow("Prokopyevsk") << QPoint(234, 108);
        QTest::newRow("Kiselyovsk") << QPoint(220, 79);
        QTest::newRow("Kaltan") << QPoint(320, 213);
        QTest::newRow("Malinovka") << QPoint(311, 250);
    }

    void aTownUnderEveryMarkerCentre() {
        QFETCH(QPoint, centre);
        const QImage picture = MapPicture::decode(mapFile());
        const QRgb dot = picture.pixel(centre);
        // Twelve pixels straight up, clear of the dot. The smallest y in the table is 79, so the
        // point stays inside the picture.
        const QRgb land = picture.pixel(centre - QPoint(0, 12));
        // Green tells the two apart: a deep pink has little of it and pale land has much. With a
        // dot at green 120, red must exceed 170 and the land's green 160.
        QVERIFY(qGreen(dot) < 140);
        QVERIFY(qRed(dot) > qGreen(dot) + 50);
        QVERIFY(qGreen(land) > qGreen(dot) + 40);
    }

    // Damaged files end in the JPEG library's error, never in a half-grey
    // picture.
    void damagedFilesAreRefused_data() {
        QTest::addColumn<Damage>("damage");
        // Each lambda is wrapped in Damage because the type streamed into a row must be exactly
        // the type of its column.
        QTest::newRow("empty") << Damage([](const QByteArray&) { return QByteArray(); });
        QTest::newRow("start marker only")
            << Damage([](const QByteArray& good) { return good.left(2); });
        QTest::newRow("not a JPEG")
            << Damage([](const QByteArray&) { return QByteArray("not a picture\n"); });
        QTest::newRow("a PNG") << Damage([](const QByteArray&) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QImage(8, 8, QImage::Format_RGB32).save(&buffer, "png");
            return buffer.data();
        });
        QTest::newRow("cut in the headers")
            << Damage([](const QByteArray& good) { return good.left(100); });
        QTest::newRow("cut after the headers")
            << Damage([](const QByteArray& good) { return good.left(scanStart(good)); });
        QTest::newRow("cut in half")
            << Damage([](const QByteArray& good) { return good.left(good.size() / 2); });
        QTest::newRow("end marker in the scan") << Damage([](const QByteArray& good) {
            QByteArray bad = good;
            // Halfway between the start of the coded data and the end of the file, so the false
            // end marker falls inside the scan and the headers stay whole.
            const qsizetype middle = (scanStart(good) + good.size()) / 2;
            bad[middle] = '\xFF';
            bad[middle + 1] = '\xD9';
            return bad;
        });
        QTest::newRow("zero width")
            << Damage([](const QByteArray& good) { return withSize(good, 0, kMapSize.height()); });
    }

    void damagedFilesAreRefused() {
        QFETCH(Damage, damage);
        const QByteArray good = mapFile();
        // Several damages call scanStart(), which needs at least one marker in the list.
        QVERIFY(!good.isEmpty());
        const std::string message = decodingError(damage(good));
        QVERIFY(message != "decoded");
        QVERIFY(!message.empty());
    }

    // The error box says what the JPEG library says, with its full stop,
    // and the next decoding goes on as if nothing had happened.
    void theErrorBoxSaysWhatIsWrong() {
        BoxRecorder boxes;
        // Each run() has to turn the exception into a box and return, or the lines after it would
        // not be reached.
        ErrorHandling::run([] { MapPicture::decode("not a picture\n"); });
        ErrorHandling::run([] { MapPicture::decode(mapFile().left(mapFile().size() / 2)); });
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes[0].kind, marks::gui::MessageBoxes::Kind::Error);
        // The two bytes are the "n" and "o" of "not a picture".
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("Not a JPEG file: starts with 0x6e 0x6f."));
        QCOMPARE(boxes.boxes[1].text,
                 QStringLiteral("Corrupt JPEG data: premature end of data segment."));
        QCOMPARE(MapPicture::decode(mapFile()).size(), kMapSize);
    }

    void sizesBeyondTheBoundAreRefusedFromTheHeader_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("refused");
        // The bound is inclusive. Rows with false still fail to decode, but must do so with
        // another message.
        QTest::newRow("the largest width") << QSize(4096, 8) << false;
        QTest::newRow("the largest height") << QSize(8, 4096) << false;
        QTest::newRow("one column too wide") << QSize(4097, 8) << true;
        QTest::newRow("one row too high") << QSize(8, 4097) << true;
        // 16 GiB asked for: were it allocated, the test would end instead.
        QTest::newRow("the largest a header holds") << QSize(65500, 65500) << true;
    }

    void sizesBeyondTheBoundAreRefusedFromTheHeader() {
        QFETCH(QSize, size);
        QFETCH(bool, refused);
        // Only the header changes; the coded data remains that of a 16 x 16 picture.
        const QByteArray file = withSize(smallJpeg(), size.width(), size.height());
        const std::string tooLarge = "Picture of " + std::to_string(size.width()) + " x " +
                                     std::to_string(size.height()) +
                                     " pixels is larger than 4096 x 4096";
        const std::string message = decodingError(file);
        // Within the bound, the scan of a 16 x 16 picture cannot fill it.
        QVERIFY2(message != "decoded", message.c_str());
        // Works both ways: a size over the bound must give exactly this message, and a size within
        // it must not.
        QCOMPARE(message == tooLarge, refused);
    }

    void theLargestAllowedDecodesWhole() {
        // Here the coded data really covers the full width, unlike the patched headers above, so
        // decoding has to succeed at the bound itself.
        QImage image(4096, 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(QImageWriter(&buffer, "jpeg").write(image));
        QCOMPARE(MapPicture::decode(buffer.data()).size(), QSize(4096, 16));
    }
};

MARKS_GUI_TEST_MAIN(MapPictureTest)
#include "MapPictureTest.moc"
