// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QPaintDevice;

namespace marks::gui {

// How a table's columns share a page's width at one text size, in the
// device's pixels. A column with no share is as wide as its widest text or
// heading; the columns with a share divide what is left between them in
// proportion to it. Where the page is too narrow for every heading on one
// line, the headings wrap at their spaces; the text never shrinks.
class TableLayout {
  public:
    TableLayout(const QStringList& headings, const QList<int>& shares,
                const QList<QStringList>& rows, const QFont& font, const QPaintDevice& device);

    // The least width that shows every text whole, headings wrapped.
    qreal neededWidth() const;
    // Each column's width across `width`; columns with a share take the
    // rest, so the widths add up to `width` when any column has one.
    QList<qreal> columnWidths(qreal width) const;
    // The heading row's height with the columns so wide: as many lines as
    // its longest wrapped heading.
    qreal headingHeight(const QList<qreal>& widths) const;
    qreal rowHeight() const { return rowHeight_; }
    // Room on each side of a cell's text.
    qreal padding() const { return padding_; }

  private:
    struct Column {
        QString heading;
        int share = 0;
        qreal textWidth = 0;     // the widest cell text
        qreal headingWidth = 0;  // the heading on one line
        qreal wordWidth = 0;     // the heading's widest word
    };

    // A column as wide as its texts, its heading whole or wrapped.
    qreal fitted(const Column& column, bool wrapped) const;
    // A column with a share: its heading's widest word.
    qreal narrowest(const Column& column) const;
    // What a column has beside its text.
    qreal spare() const;

    QFont font_;
    const QPaintDevice& device_;
    QList<Column> columns_;
    qreal padding_;
    qreal rowHeight_;
};

}  // namespace marks::gui
