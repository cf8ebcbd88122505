// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/WorkbookSheet.h"

#include "print/TableDocument.h"

#include <QTableView>

namespace marks::gui {

WorkbookSheet WorkbookSheet::classList(const QTableView& grid, const CellRange& selection) {
    const TableDocument table = TableDocument::fromGrid(grid, selection, {});
    return {QStringLiteral("Оценки"), table.headings(), table.rows()};
}

WorkbookSheet WorkbookSheet::ranking(const QTableView& grid, int townColumn) {
    // The same places and rows as the printed ranking.
    const TableDocument table = TableDocument::ranked(grid, townColumn);
    return {QStringLiteral("Рейтинг районов"), table.headings(), table.rows()};
}

}  // namespace marks::gui
