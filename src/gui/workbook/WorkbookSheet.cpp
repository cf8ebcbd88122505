// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/WorkbookSheet.h"

#include "rows/DocumentRows.h"

namespace marks::gui {

WorkbookSheet WorkbookSheet::classList(const CellGridModel& cells, const CellRange& selection) {
    const DocumentRows rows = DocumentRows::classList(cells, selection);
    return {QStringLiteral("Оценки"), rows.headings(), rows.rows()};
}

WorkbookSheet WorkbookSheet::ranking(const CellGridModel& cells, int townColumn) {
    const DocumentRows rows = DocumentRows::ranking(cells, townColumn);
    return {QStringLiteral("Рейтинг районов"), rows.headings(), rows.rows()};
}

}  // namespace marks::gui
