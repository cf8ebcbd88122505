// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/DecimalSeparator.h"

namespace marks {

// A cell text as a spreadsheet's number: the value the program reads from
// it, stored as a Double, with a number format that shows the text's own
// digits. A text has none when the program does not read it as a number, or
// when a spreadsheet could not show it back as written: more than 15
// significant digits, or a magnitude outside 1E-307 to 9.99…E307.
class NumberCell {
  public:
    static std::optional<NumberCell> read(std::string_view text,
                                          char separator = DecimalSeparator::current());

    double value() const noexcept { return value_; }
    // In the spreadsheet's own notation, which is the same in every
    // locale: "0", "0.00", "000" for leading zeros, "#.0" for ",5",
    // "0.0E-0" for a text with an exponent, which shows it as the program
    // writes one (1,2E-5, 1E15).
    const std::string& format() const noexcept { return format_; }

  private:
    NumberCell(double value, std::string format) : value_(value), format_(std::move(format)) {}

    double value_;
    std::string format_;
};

}  // namespace marks
