// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "records/CellRange.h"

namespace marks::gui {

class CellGridModel;

// What a grid puts into a document, on paper and in a workbook alike: the
// headings and each row's texts as the grid shows them. Each column keeps
// the grid column it comes from, for a page to give the grid's wide
// columns their room.
class DocumentRows {
  public:
    // The grid column of a column that the document adds: the place.
    static constexpr int kAddedColumn = -1;

    // The class list: rows 1 to the last one with any text, empty rows
    // between kept; only the block when `selection` (in grid coordinates,
    // row 0 the headings) covers more than one cell.
    static DocumentRows classList(const CellGridModel& cells, const CellRange& selection);
    // The ranking: the rows whose `keyColumn` has text, every column, each
    // after its place (1, 2, 3 …) under «Место».
    static DocumentRows ranking(const CellGridModel& cells, int keyColumn);

    // Whether classList() or ranking() would give any row. Asked whenever
    // the grid changes, so asked of the cells, without making a text.
    static bool hasClassList(const CellGridModel& cells, const CellRange& selection);
    static bool hasRanking(const CellGridModel& cells, int keyColumn);

    const QStringList& headings() const { return headings_; }
    const QList<int>& columns() const { return columns_; }
    const QList<QStringList>& rows() const { return rows_; }

  private:
    DocumentRows(QStringList headings, QList<int> columns, QList<QStringList> rows);

    QStringList headings_;
    QList<int> columns_;
    QList<QStringList> rows_;
};

}  // namespace marks::gui
