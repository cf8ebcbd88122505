// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/TownTable.h"

#include <gtest/gtest.h>

#include <string>

namespace marks {
namespace {

struct TownRow {
    const char* key;  // Windows-1251 bytes
    const char* captionLabel;
    const char* valueLabel;
    const char* marker;
    Position layout;
    Position rest;
};

// Written out in bytes, so a wrong encoding of a key cannot hide behind the
// same encoder on both sides.
const TownRow kExpected[TownTable::kSize] = {
    {"\xCD\xEE\xE2\xEE\xEA\xF3\xE7\xED\xE5\xF6\xEA",
     "Label1",
     "nov",
     "KrNov",
     {294, 131},
     {294, 132}},
    {"\xCC\xE5\xE6\xE4\xF3\xF0\xE5\xF7\xE5\xED\xF1\xEA",
     "Label2",
     "mej",
     "KrMej",
     {447, 156},
     {447, 156}},
    {"\xCE\xF1\xE8\xED\xE8\xEA\xE8", "Label3", "osi", "KrOsi", {325, 181}, {325, 181}},
    {"\xCF\xF0\xEE\xEA\xEE\xEF\xFC\xE5\xE2\xF1\xEA",
     "Label4",
     "pro",
     "KrPro",
     {232, 106},
     {232, 106}},
    {"\xCA\xE8\xF1\xE5\xEB\xB8\xE2\xF1\xEA", "Label5", "kis", "KrKis", {218, 77}, {218, 77}},
    {"\xCA\xE0\xEB\xF2\xE0\xED", "Label6", "kal", "KrKal", {318, 211}, {318, 211}},
    {"\xCC\xE0\xEB\xE8\xED\xEE\xE2\xEA\xE0", "Label7", "mal", "KrMal", {309, 248}, {309, 248}},
};

TEST(TownTable, HoldsTheSevenTownsInOrder) {
    ASSERT_EQ(TownTable::towns().size(), TownTable::kSize);
    for (std::size_t index = 0; index < TownTable::kSize; ++index) {
        SCOPED_TRACE(index);
        const Town& town = TownTable::town(index);
        const TownRow& expected = kExpected[index];
        EXPECT_EQ(town.key, expected.key);
        EXPECT_EQ(town.captionLabel, expected.captionLabel);
        EXPECT_EQ(town.valueLabel, expected.valueLabel);
        EXPECT_EQ(town.marker, expected.marker);
        EXPECT_EQ(town.layout, expected.layout);
        EXPECT_EQ(town.rest, expected.rest);
        EXPECT_EQ(TownTable::find(expected.key), index);
        EXPECT_EQ(TownTable::keys().at(index), expected.key);
    }
}

struct Mismatch {
    const char* name;
    std::string key;
};

class TownTableMismatchTest : public testing::TestWithParam<Mismatch> {};

TEST_P(TownTableMismatchTest, FindsNothing) {
    EXPECT_FALSE(TownTable::find(GetParam().key));
}

INSTANTIATE_TEST_SUITE_P(
    OnlyExactBytes, TownTableMismatchTest,
    testing::Values(Mismatch{"Empty", ""},
                    // Киселевск with е, as on the map's caption
                    Mismatch{"KiselevskWithYe", "\xCA\xE8\xF1\xE5\xEB\xE5\xE2\xF1\xEA"},
                    // Осинники with two н
                    Mismatch{"OsinnikiWithTwoN", "\xCE\xF1\xE8\xED\xED\xE8\xEA\xE8"},
                    Mismatch{"TrailingSpace", "\xCA\xE0\xEB\xF2\xE0\xED "},
                    Mismatch{"LeadingSpace", " \xCA\xE0\xEB\xF2\xE0\xED"},
                    Mismatch{"UpperCase", "\xCA\xC0\xCB\xD2\xC0\xCD"},
                    Mismatch{"LowerCase", "\xEA\xE0\xEB\xF2\xE0\xED"},
                    Mismatch{"Utf8", "\xD0\x9A\xD0\xB0\xD0\xBB\xD1\x82\xD0\xB0\xD0\xBD"},
                    Mismatch{"WithDash", "\xCA\xE0\xEB\xF2\xE0\xED-"},
                    Mismatch{"Prefix", "\xCA\xE0\xEB\xF2\xE0"},
                    Mismatch{"TrailingNul", std::string("\xCA\xE0\xEB\xF2\xE0\xED\0", 7)}),
    [](const testing::TestParamInfo<Mismatch>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marks
