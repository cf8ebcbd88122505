// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/StudentTable.h"

#include <array>
#include <string_view>

#include "platform/Cp1251Literal.h"

namespace marks {

namespace {

// Writes the nine headings into row 0 through SetCell(), leaving the student rows as they are.
constexpr Cp1251Literal kTown{u8"Город"};
constexpr Cp1251Literal kName{u8"Фамилия имя отчество"};
constexpr Cp1251Literal kPhysics{u8"Физика"};
constexpr Cp1251Literal kMaths{u8"Матем."};
constexpr Cp1251Literal kInformatics{u8"Информ."};
constexpr Cp1251Literal kChemistry{u8"Химия"};
constexpr Cp1251Literal kEnglish{u8"Англ."};
constexpr Cp1251Literal kHistory{u8"История"};
constexpr Cp1251Literal kAverage{u8"Средний Бал"};

}  // namespace

void StudentTable::SetHeadings() {
    // The position here is the column number, so the order must follow the column constants in the
    // header: town 0, name 1, marks 2 to 7, average 8. A heading too few would still compile and
    // leave the last one empty.
    const std::array<std::string_view, kColumns> headings{
        kTown, kName, kPhysics, kMaths, kInformatics, kChemistry, kEnglish, kHistory, kAverage};
    for (int column = 0; column < kColumns; ++column) {
        SetCell(column, 0, std::string(headings[column]));
    }
}

}  // namespace marks
