#include "CellTextValidator.h"

#include "Cp1251Codec.h"

namespace marks::gui {

QChar CellTextValidator::firstRefused(const QString& text) {
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (code == u'\r' || code == u'\n' || code == 0x1A || !Cp1251Codec::canEncode(character)) {
            return character.isNull() ? QChar(QChar::ReplacementCharacter) : character;
        }
    }
    return {};
}

QValidator::State CellTextValidator::validate(QString& input, int& /*position*/) const {
    const QChar refusedCharacter = firstRefused(input);
    if (refusedCharacter.isNull()) {
        return Acceptable;
    }
    emit refused(refusedCharacter);
    return Invalid;
}

}  // namespace marks::gui
