// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include <string>

#include "Cp1251Codec.h"
#include "GuiTestMain.h"
#include "platform/Cp1251Converter.h"
#include "platform/Cp1251Literal.h"

using marks::Cp1251Literal;
using marks::gui::Cp1251Codec;
using marks::gui::Cp1251Converter;

namespace {

// What the system's converter makes of one byte; 0x98 is the codec's own.
QString systemDecoding(char byte) {
    if (byte == '\x98') {
        return QString(QChar(0x0098));
    }
    std::string utf8;
    Cp1251Converter::toUtf8(std::string_view(&byte, 1), utf8);
    return QString::fromStdString(utf8);
}

std::string everyByte() {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) {
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

}  // namespace

class Cp1251CodecTest : public QObject {
    Q_OBJECT

  private slots:
    // Decoding goes byte by byte and must say what the system's converter
    // says, above 0x7F as well as below.
    void everyByteDecodesAsTheSystemSays() {
        for (int byte = 0; byte < 256; ++byte) {
            const char one = static_cast<char>(byte);
            QCOMPARE(Cp1251Codec::decode(std::string_view(&one, 1)), systemDecoding(one));
        }
    }

    void aTextDecodesAsItsBytesInTurn() {
        const std::string bytes =
            Cp1251Literal{u8"Москва"}.str() + "\x98" + "1\xB9, 4,5" + everyByte() + "\xFF\x80";
        QString expected;
        for (const char byte : bytes) {
            expected += systemDecoding(byte);
        }
        const QString decoded = Cp1251Codec::decode(bytes);
        QCOMPARE(decoded, expected);
        QCOMPARE(Cp1251Codec::encode(decoded), std::optional<std::string>(bytes));
    }

    // An empty cell is an empty text, not a null one.
    void anEmptyTextStaysEmpty() {
        const QString decoded = Cp1251Codec::decode({});
        QVERIFY(decoded.isEmpty());
        QVERIFY(!decoded.isNull());
    }
};

MARKS_GUI_TEST_MAIN(Cp1251CodecTest)
#include "Cp1251CodecTest.moc"
