// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/TableLayout.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace marks::gui {

namespace {

// A row is this many text lines high, the text centred in it.
constexpr qreal kRowLines = 1.5;
// Applied on both sides of a cell. At a logical 254 dpi one millimetre comes to 1 * 254 / 25.4 =
// 10 device pixels.
constexpr qreal kPaddingMillimetres = 1;
constexpr qreal kMillimetresPerInch = 25.4;
// Room for a heading's wrapped lines, far more than any needs.
constexpr qreal kTallEnough = 1e7;

qreal sum(const QList<qreal>& widths) {
    return std::accumulate(widths.begin(), widths.end(), qreal{0});
}

}  // namespace

TableLayout::TableLayout(const QStringList& headings, const QList<int>& shares,
                         const QList<QStringList>& rows, const QFont& font,
                         const QPaintDevice& device)
    : font_(font),
      device_(device),
      padding_(kPaddingMillimetres * device.logicalDpiX() / kMillimetresPerInch) {
    const QFontMetricsF metrics(font_, &device_);
    rowHeight_ = metrics.height() * kRowLines;
    const QRegularExpression spaces(QStringLiteral("\\s+"));
    for (qsizetype index = 0; index < headings.size(); ++index) {
        Column column{headings[index], std::max(0, shares.value(index)), 0, 0, 0};
        column.headingWidth = metrics.horizontalAdvance(column.heading);
        for (const QString& word : column.heading.split(spaces, Qt::SkipEmptyParts)) {
            column.wordWidth = std::max(column.wordWidth, metrics.horizontalAdvance(word));
        }
        for (const QStringList& row : rows) {
            if (index < row.size() && !row[index].isEmpty()) {
                column.textWidth =
                    std::max(column.textWidth, metrics.horizontalAdvance(row[index]));
            }
        }
        columns_ << column;
    }
}

qreal TableLayout::fitted(const Column& column, bool wrapped) const {
    return std::max(column.textWidth, wrapped ? column.wordWidth : column.headingWidth) + spare();
}

qreal TableLayout::narrowest(const Column& column) const {
    return column.wordWidth + spare();
}

qreal TableLayout::spare() const {
    // A pixel more, or the layout's rounding may wrap a heading that fits.
    return 2 * padding_ + 1;
}

qreal TableLayout::neededWidth() const {
    qreal needed = 0;
    for (const Column& column : columns_) {
        needed += fitted(column, true);
    }
    return needed;
}

QList<qreal> TableLayout::columnWidths(qreal width) const {
    // The headings stay on one line where there is room for them so.
    qreal whole = 0;
    for (const Column& column : columns_) {
        whole += column.share > 0 ? fitted(column, true) : fitted(column, false);
    }
    const bool wrapped = whole > width;

    QList<qreal> widths;
    qreal fixed = 0;
    qreal shares = 0;
    qreal wanted = 0;
    qreal least = 0;
    for (const Column& column : columns_) {
        if (column.share > 0) {
            widths << 0;
            shares += column.share;
            wanted += fitted(column, true);
            least += narrowest(column);
        } else {
            widths << fitted(column, wrapped);
            fixed += widths.back();
        }
    }
    const qreal rest = width - fixed;
    if (shares > 0 && rest >= wanted) {
        // Each its whole text, and what is over in proportion.
        for (qsizetype index = 0; index < columns_.size(); ++index) {
            const Column& column = columns_[index];
            if (column.share > 0) {
                widths[index] = fitted(column, true) + (rest - wanted) * column.share / shares;
            }
        }
        return widths;
    }
    if (shares > 0 && rest >= least) {
        // Short texts stay whole; only the longest are cut, all at one
        // width, none narrower than its heading's words: the level at which
        // the columns, each clamped to its range, take exactly the rest.
        const auto widthAt = [this](const Column& column, qreal level) {
            return std::clamp(level, narrowest(column), fitted(column, true));
        };
        const auto takenAt = [&](qreal level) {
            qreal taken = 0;
            for (const Column& column : columns_) {
                taken += column.share > 0 ? widthAt(column, level) : 0;
            }
            return taken;
        };
        // What the columns take grows linearly between the ends of their
        // ranges; the level lies between the last end that takes too little
        // and the first that takes enough.
        QList<qreal> ends;
        for (const Column& column : columns_) {
            if (column.share > 0) {
                ends << narrowest(column) << fitted(column, true);
            }
        }
        std::sort(ends.begin(), ends.end());
        qreal level = ends.front();
        for (qsizetype at = 1; at < ends.size(); ++at) {
            const qreal taken = takenAt(ends[at]);
            if (taken >= rest) {
                const qreal before = takenAt(ends[at - 1]);
                level = taken > before ? ends[at - 1] + (ends[at] - ends[at - 1]) *
                                                            (rest - before) / (taken - before)
                                       : ends[at - 1];
                break;
            }
        }
        for (qsizetype index = 0; index < columns_.size(); ++index) {
            if (columns_[index].share > 0) {
                widths[index] = widthAt(columns_[index], level);
            }
        }
        return widths;
    }
    // Paper too narrow even for that: everything in proportion, cut.
    for (qsizetype index = 0; index < columns_.size(); ++index) {
        if (columns_[index].share > 0) {
            widths[index] = narrowest(columns_[index]);
        }
    }
    const qreal total = sum(widths);
    if (total > width && total > 0) {
        for (qreal& each : widths) {
            each *= width / total;
        }
    }
    return widths;
}

qreal TableLayout::headingHeight(const QList<qreal>& widths) const {
    const QFontMetricsF metrics(font_, &device_);
    qreal tallest = metrics.height();
    for (qsizetype index = 0; index < columns_.size() && index < widths.size(); ++index) {
        // Scaled columns can be narrower than their padding, so the room is kept at 1 or more.
        const qreal room = std::max<qreal>(1, widths[index] - 2 * padding_);
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, room, kTallEnough),
                                                   Qt::TextWordWrap, columns_[index].heading);
        tallest = std::max(tallest, bounds.height());
    }
    return tallest + rowHeight_ - metrics.height();
}

}  // namespace marks::gui
