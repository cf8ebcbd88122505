// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/ColumnWidths.h"

#include "workbook/WorkbookCell.h"

#include <algorithm>

namespace marks::gui {

namespace {

// Letters are a little wider than digits.
constexpr double kLetterWidth = 1.05;
constexpr double kPadding = 2;
constexpr double kFilterButton = 2;
constexpr double kWidestColumn = 255;

}  // namespace

ColumnWidths::ColumnWidths(qsizetype columns) : widths_(columns, 0) {}

void ColumnWidths::fitHeading(qsizetype column, const QString& heading) {
    widen(column, heading, kPadding + kFilterButton);
}

void ColumnWidths::fit(qsizetype column, const WorkbookCell& cell) {
    if (cell.kind() != WorkbookCell::Kind::Empty) {
        widen(column, cell.shown(), kPadding);
    }
}

double ColumnWidths::width(qsizetype column) const {
    return std::min(widths_[column], kWidestColumn);
}

void ColumnWidths::widen(qsizetype column, const QString& text, double extra) {
    widths_[column] =
        std::max(widths_[column], static_cast<double>(text.size()) * kLetterWidth + extra);
}

}  // namespace marks::gui
