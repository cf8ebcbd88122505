// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/WorkbookCell.h"

#include "Cp1251Codec.h"
#include "statistics/NumberCell.h"

#include <optional>
#include <utility>

namespace marks::gui {

WorkbookCell::WorkbookCell(Kind kind, QString text, double number, std::string format)
    : kind_(kind), text_(std::move(text)), number_(number), format_(std::move(format)) {}

WorkbookCell WorkbookCell::of(const QString& text) {
    if (text.isEmpty()) {
        return {Kind::Empty, text, 0, {}};
    }
    // The program reads numbers from the cell's Windows-1251 bytes; a text
    // that has none is no number.
    const std::optional<std::string> bytes = Cp1251Codec::encode(text);
    const std::optional<NumberCell> number = bytes ? NumberCell::read(*bytes) : std::nullopt;
    if (!number) {
        return {Kind::Text, text, 0, {}};
    }
    return {Kind::Number, text, number->value(), number->format()};
}

QString WorkbookCell::shown() const {
    if (kind_ != Kind::Number) {
        return text_;
    }
    // A number shows its digits without the spaces around them, and an
    // exponent in the format's few places.
    return format_.find('E') == std::string::npos ? text_.trimmed()
                                                  : QString::fromStdString(format_);
}

}  // namespace marks::gui
