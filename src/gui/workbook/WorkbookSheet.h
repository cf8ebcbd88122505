// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "records/CellRange.h"

class QTableView;

namespace marks::gui {

// One sheet of a workbook: its name, a heading row and rows of cell texts
// as the grid shows them; an empty text is an empty cell.
struct WorkbookSheet {
    QString name;
    QStringList headings;
    QList<QStringList> rows;

    // «Оценки»: what printing puts on paper, rows 1 to the last one with
    // any text or only the selected block (`selection` in grid coordinates).
    static WorkbookSheet classList(const QTableView& grid, const CellRange& selection);
    // «Рейтинг районов»: the place, then every column, for the rows whose
    // `townColumn` has text, numbered as the printed ranking numbers them.
    static WorkbookSheet ranking(const QTableView& grid, int townColumn);
};

}  // namespace marks::gui
