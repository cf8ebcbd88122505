// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1251Literal.h"

#include <gtest/gtest.h>

namespace marks {
namespace {

TEST(Cp1251Literal, EncodesRussianLettersAndAscii) {
    constexpr Cp1251Literal town{u8"Киселёвск-1"};
    EXPECT_EQ(town.str(), "\xCA\xE8\xF1\xE5\xEB\xB8\xE2\xF1\xEA-1");
    constexpr Cp1251Literal edges{u8"АЯаяЁё"};
    EXPECT_EQ(edges.str(), "\xC0\xDF\xE0\xFF\xA8\xB8");
    constexpr Cp1251Literal empty{u8""};
    EXPECT_TRUE(empty.view().empty());
}

}  // namespace
}  // namespace marks
