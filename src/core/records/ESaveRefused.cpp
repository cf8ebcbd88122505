// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/ESaveRefused.h"

#include <string>

#include "platform/Cp1251Literal.h"

namespace marks {

namespace {

// Words the refusal of a save. compose() joins the place and the offending byte into one message
// for the Exception base, while row and column are also kept as numbers for the caller.
constexpr Cp1251Literal kCannotSave{u8"Нельзя сохранить базу: ячейка в строке "};
constexpr Cp1251Literal kInColumn{u8", столбце "};
constexpr Cp1251Literal kContains{u8", содержит "};
constexpr Cp1251Literal kCarriageReturn{u8"символ возврата каретки"};
constexpr Cp1251Literal kLineFeed{u8"символ перевода строки"};
constexpr Cp1251Literal kCtrlZ{u8"символ Ctrl-Z"};

std::string describeColumn(int column, std::string_view heading) {
    if (heading.empty()) {
        // Columns count from 0 in the table, so column 2 is shown as 3.
        return std::to_string(column + 1);
    }
    return '"' + std::string(heading) + '"';
}

std::string_view describeByte(char byte) {
    switch (byte) {
        case '\r':
            return kCarriageReturn;
        case '\n':
            return kLineFeed;
        // Any byte other than CR or LF is reported as Ctrl-Z, so a caller must pass one of the
        // three.
        default:
            return kCtrlZ;
    }
}

std::string compose(int row, int column, std::string_view heading, char byte) {
    std::string message(kCannotSave);
    // Printed unshifted: row 0 holds the headings, so student rows already count from 1.
    message += std::to_string(row);
    message += kInColumn;
    message += describeColumn(column, heading);
    message += kContains;
    message += describeByte(byte);
    return message;
}

}  // namespace

ESaveRefused::ESaveRefused(int row, int column, std::string_view heading, char byte)
    : Exception(compose(row, column, heading, byte)), row_(row), column_(column) {}

}  // namespace marks
