// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/CellTextValidator.h"

#include "Cp1251Codec.h"

#include <algorithm>

namespace marks::gui {

namespace {

constexpr std::array<char16_t, 3> kLineBreaking{u'\r', u'\n', 0x1A};

int lineBreakingKind(char16_t code) {
    const auto* found = std::find(kLineBreaking.begin(), kLineBreaking.end(), code);
    return found == kLineBreaking.end() ? -1 : static_cast<int>(found - kLineBreaking.begin());
}

}  // namespace

CellTextValidator::Allowance CellTextValidator::lineBreaking(const QString& text) {
    Allowance count{};
    for (const QChar character : text) {
        const int kind = lineBreakingKind(character.unicode());
        if (kind >= 0) {
            ++count[static_cast<std::size_t>(kind)];
        }
    }
    return count;
}

QChar CellTextValidator::firstRefused(const QString& text, Allowance allowed) {
    for (const QChar character : text) {
        const int kind = lineBreakingKind(character.unicode());
        if (kind >= 0 ? --allowed[static_cast<std::size_t>(kind)] < 0
                      : !Cp1251Codec::canEncode(character)) {
            return character.isNull() ? QChar(QChar::ReplacementCharacter) : character;
        }
    }
    return {};
}

void CellTextValidator::setOriginal(const QString& text) {
    allowed_ = lineBreaking(text);
}

QValidator::State CellTextValidator::validate(QString& input, int& /*position*/) const {
    const QChar refusedCharacter = firstRefused(input, allowed_);
    if (refusedCharacter.isNull()) {
        allowed_ = lineBreaking(input);
        return Acceptable;
    }
    emit refused(refusedCharacter);
    return Invalid;
}

}  // namespace marks::gui
