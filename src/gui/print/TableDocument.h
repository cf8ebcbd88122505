// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include "print/Pagination.h"
#include "print/PrintDocument.h"
#include "records/CellRange.h"

namespace marks::gui {

class StringGrid;

// A table on paper at a spreadsheet's reading size: its headings repeated
// at the top of every page, the rows below. Columns without a share are as
// wide as their widest text; those with one (the words: towns, names)
// divide the rest of the width in proportion to it, each text cut at its
// cell's edge as the grid cuts it. A group of rows ended by an empty row
// (a district) is not split over two pages when one page holds it.
class TableDocument : public PrintDocument {
  public:
    // `shares[c]` is column c's share of the room the others leave, 0 for
    // a column as wide as its texts.
    TableDocument(QStringList headings, QList<int> shares, QList<QStringList> rows,
                  Qt::TextElideMode elide = Qt::ElideRight);

    // The grid's class list (DocumentRows::classList); the `wide` columns
    // of the grid take the room that the others leave, in the proportions
    // of the grid.
    static TableDocument fromGrid(const StringGrid& grid, const CellRange& selection,
                                  const QList<int>& wide);
    // The grid's ranking (DocumentRows::ranking); the key column takes the
    // room.
    static TableDocument ranked(const StringGrid& grid, int keyColumn);

    // The rows of one page: [first, end) of rows().
    using PageRows = Pagination::PageRows;

    const QStringList& headings() const { return headings_; }
    const QList<QStringList>& rows() const { return rows_; }

    // The text's size on paper.
    static QFont cellFont();
    QList<PageRows> pages(const QPagedPaintDevice& device) const;
    int pageCount(const QPagedPaintDevice& device) const;

    // Portrait when the columns fit across it, landscape otherwise.
    QPageLayout::Orientation bestOrientation(const QPageLayout& layout) const override;
    bool paint(QPagedPaintDevice& device) const override;

  private:
    struct Plan;
    Plan plan(const QPagedPaintDevice& device) const;

    QStringList headings_;
    QList<int> shares_;
    QList<QStringList> rows_;
    Qt::TextElideMode elide_;
};

}  // namespace marks::gui
