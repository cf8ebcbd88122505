// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/TableDocument.h"

#include "print/PageFrame.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace marks::gui {

namespace {

// The grid's text is 8 points on a 96 dpi screen; on paper it grows with
// the columns, within reason.
constexpr qreal kScreenPoints = 8;
constexpr qreal kLargestPoints = 11;
constexpr qreal kScreenDpi = 96;
constexpr qreal kSmallestPoints = 6;
// Widths do not scale exactly with the size: a little room to spare.
constexpr qreal kShrinkMargin = 0.97;
// A row is this many text lines high, the text centred in it.
constexpr qreal kRowLines = 1.5;
constexpr qreal kPaddingMillimetres = 1;
constexpr qreal kLineMillimetres = 0.15;
constexpr qreal kMillimetresPerInch = 25.4;
const QColor kHeadingFill(0xE8, 0xE8, 0xE8);

qreal pixels(const QPaintDevice& device, qreal millimetres) {
    return millimetres * device.logicalDpiX() / kMillimetresPerInch;
}

QRectF areaOf(const QPagedPaintDevice& device) {
    const QRectF paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    return {QPointF(0, 0), paint.size()};
}

qreal rowHeight(const QPaintDevice& device, const QFont& font) {
    return QFontMetricsF(font, &device).height() * kRowLines;
}

// The pages a printer's dialog asked for, counted from 1; all by default.
std::pair<int, int> pagesAsked(const QPagedPaintDevice& device, int pageCount) {
    const auto* printer = dynamic_cast<const QPrinter*>(&device);
    if (printer == nullptr || printer->fromPage() == 0) {
        return {1, pageCount};
    }
    return {std::max(1, printer->fromPage()), std::min(pageCount, printer->toPage())};
}

}  // namespace

TableDocument::TableDocument(QStringList headings, QList<int> columnWidths, QList<QStringList> rows,
                             Qt::TextElideMode elide)
    : headings_(std::move(headings)),
      columnWidths_(std::move(columnWidths)),
      rows_(std::move(rows)),
      elide_(elide) {}

namespace {

bool isBlock(const CellRange& selection) {
    return !selection.empty() &&
           (selection.left != selection.right || selection.top != selection.bottom);
}

}  // namespace

bool TableDocument::gridHasRows(const QTableView& grid, const CellRange& selection) {
    if (isBlock(selection)) {
        return true;
    }
    const QAbstractItemModel& model = *grid.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            if (!model.index(row, column).data().toString().isEmpty()) {
                return true;
            }
        }
    }
    return false;
}

TableDocument TableDocument::fromGrid(const QTableView& grid, const CellRange& selection) {
    const QAbstractItemModel& model = *grid.model();
    CellRange block{0, 1, model.columnCount() - 1, 0};
    if (isBlock(selection)) {
        block = {selection.left, std::max(1, selection.top), selection.right, selection.bottom};
    } else {
        for (int row = model.rowCount(); row >= 1 && block.bottom == 0; --row) {
            for (int column = block.left; column <= block.right; ++column) {
                if (!model.index(row - 1, column).data().toString().isEmpty()) {
                    block.bottom = row;
                    break;
                }
            }
        }
    }
    QStringList headings;
    QList<int> widths;
    for (int column = block.left; column <= block.right; ++column) {
        headings << model.headerData(column, Qt::Horizontal).toString();
        widths << grid.columnWidth(column);
    }
    QList<QStringList> rows;
    for (int row = block.top; row <= block.bottom; ++row) {
        QStringList texts;
        for (int column = block.left; column <= block.right; ++column) {
            texts << model.index(row - 1, column).data().toString();
        }
        rows << texts;
    }
    return {headings, widths, rows, grid.textElideMode()};
}

TableDocument TableDocument::rowsWithText(const QTableView& grid, int keyColumn) {
    const QAbstractItemModel& model = *grid.model();
    QStringList headings;
    QList<int> widths;
    for (int column = 0; column < model.columnCount(); ++column) {
        headings << model.headerData(column, Qt::Horizontal).toString();
        widths << grid.columnWidth(column);
    }
    QList<QStringList> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, keyColumn).data().toString().isEmpty()) {
            continue;
        }
        QStringList texts;
        for (int column = 0; column < model.columnCount(); ++column) {
            texts << model.index(row, column).data().toString();
        }
        rows << texts;
    }
    return {headings, widths, rows, grid.textElideMode()};
}

QFont TableDocument::cellFont(const QPagedPaintDevice& device) const {
    const QRectF area = areaOf(device);
    const qreal gridWidth = std::accumulate(columnWidths_.begin(), columnWidths_.end(), 0);
    if (gridWidth <= 0) {
        return PageFrame::font(kLargestPoints);
    }
    const qreal pageWidth = area.width() / device.logicalDpiX() * kScreenDpi;
    const qreal measured = std::min(kLargestPoints, kScreenPoints * pageWidth / gridWidth);
    qreal points = measured;
    // The grid shows every heading whole; so does the paper, in a smaller
    // size where the printed face is wider than the screen's.
    const qreal padding = pixels(device, kPaddingMillimetres);
    const QFontMetricsF metrics(PageFrame::font(measured), &device);
    for (qsizetype column = 0; column < headings_.size() && column < columnWidths_.size();
         ++column) {
        const qreal room = area.width() * columnWidths_[column] / gridWidth - 2 * padding;
        const qreal needed = metrics.horizontalAdvance(headings_[column]);
        if (needed > room && room > 0) {
            points = std::min(points, measured * room / needed * kShrinkMargin);
        }
    }
    return PageFrame::font(std::max(points, kSmallestPoints));
}

int TableDocument::rowsPerPage(const QPagedPaintDevice& device) const {
    const PageFrame frame(device, areaOf(device), {}, {});
    const qreal height = rowHeight(device, cellFont(device));
    // The headings take the first row of every page.
    return std::max(1, static_cast<int>(frame.body().height() / height) - 1);
}

int TableDocument::pageCount(const QPagedPaintDevice& device) const {
    const int perPage = rowsPerPage(device);
    return std::max(1, static_cast<int>((rows_.size() + perPage - 1) / perPage));
}

bool TableDocument::paint(QPagedPaintDevice& device) const {
    const PageFrame frame(device, areaOf(device), PageFrame::applicationTitle(),
                          PageFrame::today());
    const QRectF body = frame.body();
    const QFont font = cellFont(device);
    const qreal height = rowHeight(device, font);
    const qreal padding = pixels(device, kPaddingMillimetres);
    const int perPage = rowsPerPage(device);
    const int pages = pageCount(device);

    // Columns keep the grid's proportions across the page.
    const qreal total = std::max(1, std::accumulate(columnWidths_.begin(), columnWidths_.end(), 0));
    QList<qreal> edges{body.left()};
    for (const int width : columnWidths_) {
        edges << edges.back() + body.width() * width / total;
    }

    const QPen line(Qt::black, pixels(device, kLineMillimetres));
    QPainter painter(&device);

    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    auto drawRow = [&](const QStringList& texts, qreal top) {
        for (qsizetype column = 0; column + 1 < edges.size(); ++column) {
            const QRectF cell(edges[column], top, edges[column + 1] - edges[column], height);
            const QRectF inside = cell.adjusted(padding, 0, -padding, 0);
            const QString text = column < texts.size() ? texts[column] : QString();
            painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(text, elide_, inside.width()));
        }
    };

    const auto [first, last] = pagesAsked(device, pages);
    for (int page = first; page <= last; ++page) {
        if (page != first) {
            device.newPage();
        }
        frame.paint(painter, page, pages);
        const qsizetype begin = static_cast<qsizetype>(page - 1) * perPage;
        const qsizetype end = std::min(rows_.size(), begin + perPage);
        const qreal bottom = body.top() + height * static_cast<qreal>(end - begin + 1);

        painter.fillRect(QRectF(body.left(), body.top(), body.width(), height), kHeadingFill);
        painter.setPen(Qt::black);
        drawRow(headings_, body.top());
        for (qsizetype row = begin; row < end; ++row) {
            drawRow(rows_[row], body.top() + height * static_cast<qreal>(row - begin + 1));
        }
        painter.setPen(line);
        for (qsizetype row = 0; row <= end - begin + 1; ++row) {
            const qreal y = body.top() + height * static_cast<qreal>(row);
            painter.drawLine(QPointF(body.left(), y), QPointF(body.right(), y));
        }
        for (const qreal x : edges) {
            painter.drawLine(QPointF(x, body.top()), QPointF(x, bottom));
        }
        painter.setPen(Qt::black);
    }
    return true;
}

}  // namespace marks::gui
