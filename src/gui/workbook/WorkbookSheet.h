// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "records/CellRange.h"

namespace marks::gui {

class CellGridModel;

// One sheet of a workbook: its name, a heading row and rows of cell texts
// as the grid shows them; an empty text is an empty cell.
struct WorkbookSheet {
    QString name;
    QStringList headings;
    QList<QStringList> rows;

    // «Оценки»: the class list as printing puts it on paper
    // (DocumentRows::classList).
    static WorkbookSheet classList(const CellGridModel& cells, const CellRange& selection);
    // «Рейтинг районов»: the ranking, its places as on paper
    // (DocumentRows::ranking).
    static WorkbookSheet ranking(const CellGridModel& cells, int townColumn);
};

}  // namespace marks::gui
