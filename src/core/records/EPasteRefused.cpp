// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/EPasteRefused.h"

#include <cstdio>
#include <string>

#include "platform/Cp1251Literal.h"

namespace marks {

namespace {

// Words the refusal of a paste. The constructor hands the text from compose() to the Exception
// base before its own fields are set, and compose() leaves the part about the character to
// describe().
constexpr Cp1251Literal kCannotPaste{u8"Нельзя вставить блок: его ячейка в строке "};
constexpr Cp1251Literal kInColumn{u8", столбце "};
constexpr Cp1251Literal kContains{u8", содержит "};
constexpr Cp1251Literal kCarriageReturn{u8"символ возврата каретки"};
constexpr Cp1251Literal kLineFeed{u8"символ перевода строки"};
constexpr Cp1251Literal kCtrlZ{u8"символ Ctrl-Z"};
constexpr Cp1251Literal kCharacter{u8"символ "};
constexpr Cp1251Literal kNotInCodePage{u8", которого нет в кодировке Windows-1251"};
constexpr Cp1251Literal kSomeCharacter{u8"символ, которого нет в кодировке Windows-1251"};

std::string describe(std::optional<char32_t> character) {
    // Without a code point the message still gives the cell, which is all that is known then.
    if (!character) {
        return std::string(kSomeCharacter);
    }
    // These three are refused because they would break a line, so they get names and not the
    // remark about the code page.
    switch (*character) {
        case U'\r':
            return std::string(kCarriageReturn);
        case U'\n':
            return std::string(kLineFeed);
        case U'\x1A':
            return std::string(kCtrlZ);
        default:
            break;
    }
    // %04X sets a least width only: 0x4E2D gives "U+4E2D", 0x1F600 gives "U+1F600". Even eight
    // digits with the prefix and the end mark take 11 bytes.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*character));
    return std::string(kCharacter) + code + std::string(kNotInCodePage);
}

std::string compose(int row, int column, std::optional<char32_t> character) {
    std::string message(kCannotPaste);
    message += std::to_string(row);
    message += kInColumn;
    message += std::to_string(column);
    message += kContains;
    message += describe(character);
    return message;
}

}  // namespace

EPasteRefused::EPasteRefused(int row, int column, std::optional<char32_t> character)
    : Exception(compose(row, column, character)),
      row_(row),
      column_(column),
      character_(character) {}

}  // namespace marks
