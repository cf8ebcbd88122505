// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cp1251Codec.h"

#include <array>
#include <bitset>
#include <stdexcept>

#include "platform/Cp1251Converter.h"

namespace marks::gui {

namespace {

// Windows-1251 leaves this one byte without a character. It stands for
// U+0098 both ways, as the system's own converter and the web's encoding
// standard have it, so a cell holding it shows, edits and saves it unchanged,
// and a copy taken elsewhere still means the same byte.
constexpr char kUnassignedByte = '\x98';
constexpr char16_t kUnassignedCharacter = u'\u0098';

// Each byte is one character, so a text decodes byte by byte through a
// table the system's converter fills once: the grid decodes every cell it
// shows or scans, most of them empty or short, and a converter call for each
// cost more than the rest of the start together.
const std::array<char16_t, 256>& decodingTable() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> characters{};
        for (int byte = 0; byte < 256; ++byte) {
            const char one = static_cast<char>(byte);
            if (one == kUnassignedByte) {
                characters[static_cast<std::size_t>(byte)] = kUnassignedCharacter;
                continue;
            }
            std::string utf8;
            Cp1251Converter::toUtf8(std::string_view(&one, 1), utf8);
            const QString character =
                QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
            // Windows-1251 has no character outside the first plane.
            if (character.size() != 1) {
                throw std::runtime_error("the system cannot decode Windows-1251");
            }
            characters[static_cast<std::size_t>(byte)] = character.at(0).unicode();
        }
        return characters;
    }();
    return table;
}

}  // namespace

QString Cp1251Codec::decode(std::string_view bytes) {
    if (bytes.empty()) {
        // Empty, not null, as a converted text is.
        return QStringLiteral("");
    }
    const std::array<char16_t, 256>& table = decodingTable();
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char byte : bytes) {
        *out++ = table[static_cast<unsigned char>(byte)];
    }
    return text;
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
