// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleStrikeFonts.h"

#include "BigEndian.h"
#include "BitmapStrike.h"
#include "FontDataError.h"
#include "SfntFile.h"

#include <QString>

namespace marks::gui {

namespace be = big_endian;

namespace {

constexpr std::uint16_t kBoldWeight = 700;
constexpr qsizetype kWeightClass = 4;  // within 'OS/2'
constexpr qsizetype kSelection = 62;   // within 'OS/2'
constexpr std::uint16_t kSelectionBold = 1U << 5;
constexpr std::uint16_t kSelectionRegular = 1U << 6;
constexpr qsizetype kMacStyle = 44;  // within 'head'
constexpr std::uint16_t kMacStyleBold = 1;

enum NameId : std::uint16_t { kSubfamily = 2, kFullName = 4, kTypographicSubfamily = 17 };

QByteArray encodedName(std::uint16_t platform, const QString& text) {
    if (platform == 1) {  // Macintosh, Roman
        return text.toLatin1();
    }
    QByteArray utf16BigEndian;
    for (const QChar character : text) {
        be::appendU16(utf16BigEndian, character.unicode());
    }
    return utf16BigEndian;
}

// The name table with the style names saying bold.
QByteArray boldNames(const QByteArray& names) {
    if (be::u16(names, 0) != 0) {
        throw FontDataError("unknown name table format");
    }
    const std::uint16_t count = be::u16(names, 2);
    const qsizetype storage = be::u16(names, 4);
    QByteArray records;
    QByteArray strings;
    for (std::uint16_t index = 0; index < count; ++index) {
        const qsizetype record = 6 + index * 12;
        const std::uint16_t platform = be::u16(names, record);
        const std::uint16_t id = be::u16(names, record + 6);
        const qsizetype length = be::u16(names, record + 8);
        const qsizetype offset = storage + be::u16(names, record + 10);
        if (length > 0) {
            be::read(names, offset + length - 1, 1);
        }
        QByteArray text = names.mid(offset, length);
        const bool textual = platform == 0 || platform == 1 || platform == 3;
        if (textual && (id == kSubfamily || id == kTypographicSubfamily)) {
            text = encodedName(platform, QStringLiteral("Bold"));
        } else if (textual && id == kFullName) {
            text += encodedName(platform, QStringLiteral(" Bold"));
        }
        records.append(names.mid(record, 8));
        be::appendU16(records, static_cast<std::uint16_t>(text.size()));
        be::appendU16(records, static_cast<std::uint16_t>(strings.size()));
        strings.append(text);
    }
    QByteArray out;
    be::appendU16(out, 0);
    be::appendU16(out, count);
    be::appendU16(out, static_cast<std::uint16_t>(6 + records.size()));
    return out + records + strings;
}

void markBold(SfntFile& font) {
    QByteArray os2 = font.table("OS/2");
    be::putU16(os2, kWeightClass, kBoldWeight);
    const std::uint16_t selection = be::u16(os2, kSelection);
    be::putU16(os2, kSelection,
               static_cast<std::uint16_t>((selection & ~kSelectionRegular) | kSelectionBold));
    font.setTable("OS/2", os2);

    QByteArray head = font.table("head");
    be::putU16(head, kMacStyle,
               static_cast<std::uint16_t>(be::u16(head, kMacStyle) | kMacStyleBold));
    font.setTable("head", head);

    font.setTable("name", boldNames(font.table("name")));
}

}  // namespace

SingleStrikeFonts::SingleStrikeFonts(const QByteArray& fontFile) {
    SfntFile font = SfntFile::parse(fontFile);
    const std::vector<BitmapStrike> strikes =
        BitmapStrike::read(font.table("EBLC"), font.table("EBDT"));
    if (strikes.empty()) {
        throw FontDataError("no bitmap strikes");
    }
    // The scaling table names strikes made from others; each copy has one.
    font.removeTable("EBSC");
    SfntFile bold = font;
    markBold(bold);
    for (const BitmapStrike& strike : strikes) {
        for (const bool emboldened : {false, true}) {
            SfntFile& copy = emboldened ? bold : font;
            const BitmapStrike::Tables tables =
                emboldened ? strike.emboldened().tables() : strike.tables();
            copy.setTable("EBLC", tables.eblc);
            copy.setTable("EBDT", tables.ebdt);
            faces_.push_back({strike.pixelSize(), strike.ascent(), emboldened, copy.bytes()});
        }
    }
}

}  // namespace marks::gui
