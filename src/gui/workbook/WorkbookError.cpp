// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/WorkbookError.h"

namespace marks::gui {

namespace {

// The most characters a spreadsheet's cell holds.
constexpr int kLongestText = 32767;

}  // namespace

QString WorkbookError::reason() const {
    if (cause != Cause::TextTooLong) {
        return {};
    }
    const QString reason = QStringLiteral(
        "В столбце «%1» есть текст длиннее %2 знаков: ячейка таблицы столько не вмещает.");
    return reason.arg(column).arg(kLongestText);
}

}  // namespace marks::gui
