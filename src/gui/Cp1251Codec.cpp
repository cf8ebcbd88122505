// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cp1251Codec.h"

#include <bitset>

#include "Cp1251Converter.h"

namespace marks::gui {

namespace {

// Windows-1251 leaves this one byte without a character. It stands for
// U+0098 both ways, as the system's own converter and the web's encoding
// standard have it, so a cell holding it shows, edits and saves it unchanged,
// and a copy taken elsewhere still means the same byte.
constexpr char kUnassignedByte = '\x98';
constexpr char16_t kUnassignedCharacter = u'\u0098';

}  // namespace

QString Cp1251Codec::decode(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = bytes.find(kUnassignedByte, start);
        Cp1251Converter::toUtf8(bytes.substr(start, end - start), utf8);
        if (end == std::string_view::npos) {
            break;
        }
        utf8 += "\xC2\x98";  // U+0098 in UTF-8
        start = end + 1;
    }
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::string> Cp1251Codec::encode(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(QChar(kUnassignedCharacter), start);
        const QByteArray utf8 = text.mid(start, end < 0 ? -1 : end - start).toUtf8();
        if (!Cp1251Converter::fromUtf8(
                std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), bytes)) {
            return std::nullopt;
        }
        if (end < 0) {
            break;
        }
        bytes += kUnassignedByte;
        start = end + 1;
    }
    return bytes;
}

bool Cp1251Codec::canEncode(QChar character) {
    // The 256 characters that the bytes decode to, worked out once: editing
    // a long cell asks this for every character at every keystroke.
    static const std::bitset<0x10000> encodable = [] {
        std::bitset<0x10000> characters;
        for (int byte = 0; byte < 256; ++byte) {
            const char one = static_cast<char>(byte);
            characters.set(decode(std::string_view(&one, 1)).at(0).unicode());
        }
        return characters;
    }();
    return encodable.test(character.unicode());
}

}  // namespace marks::gui
