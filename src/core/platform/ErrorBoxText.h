// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace marks {

// The text of the error box: the message, with a full stop added unless it
// is empty or already ends in "." or a byte below it.
std::string ErrorBoxText(std::string_view message);

}  // namespace marks
