// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace marks::gui {

class WorkbookCell;

// How wide a sheet's columns are, in the spreadsheet's units (the width of
// a digit): each as wide as its heading beside the filter's button, and as
// what it shows of its widest cell, up to the widest a spreadsheet takes.
class ColumnWidths {
  public:
    explicit ColumnWidths(qsizetype columns);

    void fitHeading(qsizetype column, const QString& heading);
    void fit(qsizetype column, const WorkbookCell& cell);

    double width(qsizetype column) const;

  private:
    void widen(qsizetype column, const QString& text, double extra);

    QList<double> widths_;
};

}  // namespace marks::gui
