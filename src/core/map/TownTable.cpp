// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/TownTable.h"

#include "platform/Cp1251Literal.h"

namespace marks {
namespace {

constexpr Cp1251Literal kNovokuznetsk{u8"Новокузнецк"};
constexpr Cp1251Literal kMezhdurechensk{u8"Междуреченск"};
// Spelled with one "н", as the district table has it.
constexpr Cp1251Literal kOsiniki{u8"Осиники"};
constexpr Cp1251Literal kProkopyevsk{u8"Прокопьевск"};
// With "ё"; the caption on the map has "е" and does not select the town.
constexpr Cp1251Literal kKiselyovsk{u8"Киселёвск"};
constexpr Cp1251Literal kKaltan{u8"Калтан"};
constexpr Cp1251Literal kMalinovka{u8"Малиновка"};

constexpr std::array<Town, TownTable::kSize> kTowns{{
    // Новокузнецк rests one pixel below where it starts.
    {kNovokuznetsk.view(), "Label1", "nov", "KrNov", {294, 131}, {294, 132}},
    {kMezhdurechensk.view(), "Label2", "mej", "KrMej", {447, 156}, {447, 156}},
    {kOsiniki.view(), "Label3", "osi", "KrOsi", {325, 181}, {325, 181}},
    {kProkopyevsk.view(), "Label4", "pro", "KrPro", {232, 106}, {232, 106}},
    {kKiselyovsk.view(), "Label5", "kis", "KrKis", {218, 77}, {218, 77}},
    {kKaltan.view(), "Label6", "kal", "KrKal", {318, 211}, {318, 211}},
    {kMalinovka.view(), "Label7", "mal", "KrMal", {309, 248}, {309, 248}},
}};

}  // namespace

const std::array<Town, TownTable::kSize>& TownTable::towns() noexcept {
    return kTowns;
}

std::array<std::string_view, TownTable::kSize> TownTable::keys() noexcept {
    std::array<std::string_view, kSize> names{};
    for (std::size_t index = 0; index < kSize; ++index) {
        names[index] = kTowns[index].key;
    }
    return names;
}

std::optional<std::size_t> TownTable::find(std::string_view key) noexcept {
    for (std::size_t index = 0; index < kTowns.size(); ++index) {
        if (kTowns[index].key == key) {
            return index;
        }
    }
    return std::nullopt;
}

}  // namespace marks
