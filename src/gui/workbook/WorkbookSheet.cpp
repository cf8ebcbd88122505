// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/WorkbookSheet.h"

#include "print/TableDocument.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace marks::gui {

WorkbookSheet WorkbookSheet::classList(const QTableView& grid, const CellRange& selection) {
    const TableDocument table = TableDocument::fromGrid(grid, selection, {});
    return {QStringLiteral("Оценки"), table.headings(), table.rows()};
}

WorkbookSheet WorkbookSheet::ranking(const QTableView& grid, int townColumn) {
    const QAbstractItemModel& model = *grid.model();
    WorkbookSheet sheet{QStringLiteral("Рейтинг районов"), {QStringLiteral("Место")}, {}};
    for (int column = 0; column < model.columnCount(); ++column) {
        sheet.headings << model.headerData(column, Qt::Horizontal).toString();
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, townColumn).data().toString().isEmpty()) {
            continue;
        }
        // The model's row 0 is the grid's row 1, the first place.
        QStringList texts{QString::number(row + 1)};
        for (int column = 0; column < model.columnCount(); ++column) {
            texts << model.index(row, column).data().toString();
        }
        sheet.rows << texts;
    }
    return sheet;
}

}  // namespace marks::gui
