// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include "print/PrintDocument.h"
#include "records/CellRange.h"

class QTableView;

namespace marks::gui {

// A table on paper: its headings repeated at the top of every page, the
// rows below, columns in the grid's proportions across the page width,
// each text cut at its cell's edge as the grid cuts it.
class TableDocument : public PrintDocument {
  public:
    TableDocument(QStringList headings, QList<int> columnWidths, QList<QStringList> rows,
                  Qt::TextElideMode elide = Qt::ElideRight);

    // The grid as it shows it, rows 1 to the last one with any text, empty
    // rows between kept; only the block when `selection` (in grid
    // coordinates, row 0 the headings) covers more than one cell.
    static TableDocument fromGrid(const QTableView& grid, const CellRange& selection);
    // Whether fromGrid would give any row; cheaper than building it.
    static bool gridHasRows(const QTableView& grid, const CellRange& selection);
    // The rows whose `keyColumn` has text, every column.
    static TableDocument rowsWithText(const QTableView& grid, int keyColumn);

    const QStringList& headings() const { return headings_; }
    const QList<QStringList>& rows() const { return rows_; }

    int rowsPerPage(const QPagedPaintDevice& device) const;
    int pageCount(const QPagedPaintDevice& device) const;
    bool paint(QPagedPaintDevice& device) const override;

  private:
    QFont cellFont(const QPagedPaintDevice& device) const;

    QStringList headings_;
    QList<int> columnWidths_;
    QList<QStringList> rows_;
    Qt::TextElideMode elide_;
};

}  // namespace marks::gui
