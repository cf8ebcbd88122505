// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "arithmetic/Extended.h"
#include "platform/DecimalSeparator.h"

namespace marks {

// How numbers become cell text and back. Texts are Windows-1251 bytes.

// The general form with at most 15 significant digits.
std::string NumberToText(Extended value, char separator = DecimalSeparator::current());
// Throws EConvertError ("'%s' is not a valid floating point value").
Extended TextToNumber(std::string_view text, char separator = DecimalSeparator::current());
// The first count characters; never rounds.
std::string CutText(std::string_view text, std::size_t count);
// Towards zero; throws EInvalidOp outside the 64-bit range.
std::int64_t TruncateToInteger(Extended value);

}  // namespace marks
