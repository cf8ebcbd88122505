// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/TableDocument.h"

#include "grid/StringGrid.h"
#include "print/PageFrame.h"
#include "print/TableLayout.h"
#include "rows/DocumentRows.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace marks::gui {

namespace {

// What a spreadsheet prints at, near enough; small enough that a class
// list's nine columns fit across portrait A4 and Letter.
constexpr qreal kPoints = 9;
// Given in millimetres so that the table's lines are equally thick on paper at any resolution.
constexpr qreal kLineMillimetres = 0.15;
constexpr qreal kMillimetresPerInch = 25.4;
constexpr qreal kPointsPerInch = 72;
// Texts are measured for the choice of orientation as a printer would.
constexpr int kProbeDpi = 1200;
const QColor kHeadingFill(0xE8, 0xE8, 0xE8);

// At 1200 dpi the 0.15 mm line comes to 0.15 * 1200 / 25.4, about 7 pixels.
qreal pixels(const QPaintDevice& device, qreal millimetres) {
    return millimetres * device.logicalDpiX() / kMillimetresPerInch;
}

// Only the size of the printable rectangle is kept. The painter's origin already lies at the
// corner of the margins, so keeping the rectangle's own corner would count them twice.
QRectF areaOf(const QPagedPaintDevice& device) {
    const QRectF paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    return {QPointF(0, 0), paint.size()};
}

// The pages a printer's dialog asked for, counted from 1; all by default.
std::pair<int, int> pagesAsked(const QPagedPaintDevice& device, int pageCount) {
    // A device that is no QPrinter has no page range, and a first page of 0 means that none was
    // set.
    const auto* printer = dynamic_cast<const QPrinter*>(&device);
    if (printer == nullptr || printer->fromPage() == 0) {
        return {1, pageCount};
    }
    // The range is held to the pages there are: 2 to 9 of a table of 5 pages becomes 2 to 5. A
    // start past the last page leaves an empty range, and paint() then draws no page.
    return {std::max(1, printer->fromPage()), std::min(pageCount, printer->toPage())};
}

}  // namespace

// The table's measures for one device, in its pixels. Both pages() and paint() take them from
// plan(), so a page count asked beforehand agrees with what is painted on the same device.
struct TableDocument::Plan {
    QList<qreal> widths;
    qreal headingHeight = 0;
    qreal rowHeight = 0;
    qreal padding = 0;
    QList<PageRows> pages;
};

// The headings decide how many columns there are. Shares and texts are matched to them by
// position: a missing share counts as 0, a missing text as empty, and texts beyond the last
// heading are not printed.
TableDocument::TableDocument(QStringList headings, QList<int> shares, QList<QStringList> rows,
                             Qt::TextElideMode elide)
    : headings_(std::move(headings)),
      shares_(std::move(shares)),
      rows_(std::move(rows)),
      elide_(elide) {}

TableDocument TableDocument::fromGrid(const StringGrid& grid, const CellRange& selection,
                                      const QList<int>& wide) {
    const DocumentRows rows = DocumentRows::classList(*grid.cellModel(), selection);
    QList<int> shares;
    // The shares are built in the order of rows.columns(), so that each lands on its own heading,
    // while `wide` holds the grid's column numbers. Wide columns of 200 and 100 pixels in the grid
    // split the spare room two to one.
    for (const int column : rows.columns()) {
        shares << (wide.contains(column) ? grid.columnWidth(column) : 0);
    }
    return {rows.headings(), shares, rows.rows(), grid.textElideMode()};
}

TableDocument TableDocument::ranked(const StringGrid& grid, int keyColumn) {
    const DocumentRows rows = DocumentRows::ranking(*grid.cellModel(), keyColumn);
    QList<int> shares;
    for (const int column : rows.columns()) {
        // With a single share its size does not matter, only that it is above 0.
        shares << (column == keyColumn ? 1 : 0);
    }
    return {rows.headings(), shares, rows.rows(), grid.textElideMode()};
}

QFont TableDocument::cellFont() {
    return PageFrame::font(kPoints);
}

QPageLayout::Orientation TableDocument::bestOrientation(const QPageLayout& layout) const {
    // A page layout cannot be measured on, so a one-pixel image with a printer's resolution lends
    // its metrics.
    QImage probe(1, 1, QImage::Format_Mono);
    // Images take dots per metre: 1200 / 25.4 * 1000 rounds to 47244, which reads back as 1200
    // dpi.
    const int dotsPerMetre = qRound(kProbeDpi / kMillimetresPerInch * 1000);
    probe.setDotsPerMeterX(dotsPerMetre);
    probe.setDotsPerMeterY(dotsPerMetre);
    const TableLayout measured(headings_, shares_, rows_, cellFont(), probe);
    // Turned on a copy, since the question is whether the table fits upright, whichever way the
    // paper lies now. On A4 with margins of 15 mm the width is about 510 points, or some 8500
    // pixels of the probe.
    QPageLayout portrait = layout;
    portrait.setOrientation(QPageLayout::Portrait);
    const qreal across =
        portrait.paintRect(QPageLayout::Point).width() / kPointsPerInch * probe.logicalDpiX();
    // The needed width lets headings wrap between words, so a long heading alone does not force
    // landscape. An exact fit still counts as portrait.
    return measured.neededWidth() <= across ? QPageLayout::Portrait : QPageLayout::Landscape;
}

TableDocument::Plan TableDocument::plan(const QPagedPaintDevice& device) const {
    // Built only for its body, so the title and the date are left empty.
    const PageFrame frame(device, areaOf(device), {}, {});
    const QRectF body = frame.body();
    const TableLayout layout(headings_, shares_, rows_, cellFont(), device);
    Plan plan;
    plan.widths = layout.columnWidths(body.width());
    plan.headingHeight = layout.headingHeight(plan.widths);
    plan.rowHeight = layout.rowHeight();
    plan.padding = layout.padding();
    // Part rows are dropped: a body of 1000 with a heading of 50 and rows of 30 holds 31. At least
    // 1 is needed, as Pagination could not move past a row with 0.
    const int perPage =
        std::max(1, static_cast<int>((body.height() - plan.headingHeight) / plan.rowHeight));
    QList<bool> blank;
    // A row is blank when none of its texts has a character, which includes a row with no texts.
    // Pagination ends a district there.
    for (const QStringList& texts : rows_) {
        blank << std::all_of(texts.begin(), texts.end(),
                             [](const QString& text) { return text.isEmpty(); });
    }
    plan.pages = Pagination::pages(blank, perPage);
    return plan;
}

// Nothing is kept between calls: each one measures the whole table again.
QList<TableDocument::PageRows> TableDocument::pages(const QPagedPaintDevice& device) const {
    return plan(device).pages;
}

int TableDocument::pageCount(const QPagedPaintDevice& device) const {
    return static_cast<int>(pages(device).size());
}

bool TableDocument::paint(QPagedPaintDevice& device) const {
    QPainter painter;
    // Fails, for instance, when the output file cannot be opened; nothing has been drawn by then.
    if (!painter.begin(&device)) {
        return false;
    }
    const PageFrame frame(device, areaOf(device), title(), PageFrame::today());
    const QRectF body = frame.body();
    const Plan plan = this->plan(device);
    const int pages = static_cast<int>(plan.pages.size());
    // One edge more than there are columns, each the running sum of the widths: 100 and 50 from 0
    // give 0, 100, 150. Neighbouring cells thus share an edge, and the lines fall exactly between
    // them.
    QList<qreal> edges{body.left()};
    for (const qreal width : plan.widths) {
        edges << edges.back() + width;
    }

    const QFont font = cellFont();
    // Tied to the device, so that texts are cut by the widths they have in print and not on the
    // screen.
    const QFontMetricsF metrics(font, &device);
    const QPen line(Qt::black, pixels(device, kLineMillimetres));
    painter.setFont(font);
    auto drawRow = [&](const QStringList& texts, qreal top, qreal height, bool heading) {
        for (qsizetype column = 0; column + 1 < edges.size(); ++column) {
            const QRectF cell(edges[column], top, edges[column + 1] - edges[column], height);
            const QRectF inside = cell.adjusted(plan.padding, 0, -plan.padding, 0);
            const QString text = texts.value(column);
            // Headings may wrap because plan() measured their height wrapped at these same widths.
            // The other rows are one line high, so their texts are cut instead.
            if (heading) {
                painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
            } else {
                painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter,
                                 metrics.elidedText(text, elide_, inside.width()));
            }
        }
    };

    const auto [first, last] = pagesAsked(device, pages);
    for (int page = first; page <= last; ++page) {
        // The device starts with a page already open; a new one before the first would leave an
        // empty sheet.
        if (page != first) {
            device.newPage();
        }
        frame.paint(painter, page, pages);
        // Pages count from 1, the list from 0.
        const PageRows rows = plan.pages[page - 1];
        const qreal top = body.top() + plan.headingHeight;
        const qreal bottom = top + plan.rowHeight * static_cast<qreal>(rows.end - rows.first);

        // The fill comes first, as it would cover the heading's texts and lines if drawn after
        // them.
        painter.fillRect(
            QRectF(edges.front(), body.top(), edges.back() - edges.front(), plan.headingHeight),
            kHeadingFill);
        painter.setPen(Qt::black);
        drawRow(headings_, body.top(), plan.headingHeight, true);
        for (qsizetype row = rows.first; row < rows.end; ++row) {
            drawRow(rows_[row], top + plan.rowHeight * static_cast<qreal>(row - rows.first),
                    plan.rowHeight, false);
        }
        painter.setPen(line);
        painter.drawLine(QPointF(edges.front(), body.top()), QPointF(edges.back(), body.top()));
        // One line more than there are rows: the first lies under the heading, the last closes the
        // table. With no rows the heading still gets its lower line.
        for (qsizetype row = 0; row <= rows.end - rows.first; ++row) {
            const qreal y = top + plan.rowHeight * static_cast<qreal>(row);
            painter.drawLine(QPointF(edges.front(), y), QPointF(edges.back(), y));
        }
        for (const qreal x : edges) {
            painter.drawLine(QPointF(x, body.top()), QPointF(x, bottom));
        }
        // Puts a plain pen back, so the next page's frame does not start with the table's line
        // pen.
        painter.setPen(Qt::black);
    }
    return true;
}

}  // namespace marks::gui
