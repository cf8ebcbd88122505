// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ErrorBoxText.h"

#include <gtest/gtest.h>

namespace marks {
namespace {

TEST(ErrorBoxText, AddsAFullStopOnlyAfterBytesAboveIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"File not found", "File not found."},
        {"", ""},
        {"Ends.", "Ends."},
        {"Ends in space ", "Ends in space "},
        {"Ends in comma,", "Ends in comma,"},   // ',' is below '.'
        {"Ends in slash/", "Ends in slash/."},  // '/' is above '.'
        {"'' is not a valid floating point value", "'' is not a valid floating point value."},
        {"\xC3\xEE\xF0\xEE\xE4", "\xC3\xEE\xF0\xEE\xE4."},  // Cyrillic bytes are high
    };
    for (const auto& [message, expected] : cases) {
        EXPECT_EQ(ErrorBoxText(message), expected) << message;
    }
}

}  // namespace
}  // namespace marks
